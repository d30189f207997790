// Diagnostic lines of the sprite reader ("Unsupported chunk: ...", "Error: ...").
// By default they go to standard output as "file:line: message", like every other
// diagnostic line of the game; a program may route them elsewhere (korvel-dump sends
// them to standard error, tests collect them). The reader depends on nothing else.
#pragma once

#include <functional>
#include <string_view>

namespace korvel {

using TraceSink = std::function<void(std::string_view file, int line, std::string_view message)>;

// Replaces the sink; an empty function restores the default (standard output).
// Set it before reading files; it is not guarded against concurrent readers.
void setTraceSink(TraceSink sink);

void trace(std::string_view file, int line, std::string_view message);

}  // namespace korvel
