// Diagnostic lines on standard output, one a line, "%s:%d: %s" (source, line, message).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Writes "file:line: message\n" to standard output, unbuffered.
void trace(std::string_view file, int line, std::string_view message);

// Formats a floating-point value as the game prints numbers: C locale, "%.15g".
std::string formatNumber(double value);

}  // namespace platform

// Diagnostic line from the calling source file and line.
#define QX_TRACE(message) ::platform::trace(__FILE__, __LINE__, (message))
