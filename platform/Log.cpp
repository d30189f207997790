// Diagnostic output of the game; see Log.h.
#include "platform/Log.h"

#include <cstdio>
#include <string>

namespace platform {

void trace(std::string_view file, int line, std::string_view message) {
    std::string out;
    out.reserve(file.size() + message.size() + 16);
    out.append(file);
    out.push_back(':');
    out.append(std::to_string(line));
    out.append(": ");
    out.append(message);
    out.push_back('\n');
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

std::string formatNumber(double value) {
    // snprintf honours LC_NUMERIC; the game never changes it from "C".
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return buf;
}

}  // namespace platform
