// Diagnostic line output of the reader; see Trace.h.
#include "korvel/Trace.h"

#include <cstdio>
#include <string>

namespace korvel {

namespace {

// A function-local static, so the sink exists on first use whatever the order of static
// initialisation; it starts empty.
TraceSink& sink() {
    static TraceSink current;
    return current;
}

}  // namespace

void setTraceSink(TraceSink s) { sink() = std::move(s); }

void trace(std::string_view file, int line, std::string_view message) {
    // An empty sink, whether never set or reset with an empty function, falls through to standard
    // output.
    if (const TraceSink& s = sink()) {
        s(file, line, message);
        return;
    }
    std::string out;
    out.reserve(file.size() + message.size() + 16);
    out.append(file).append(":").append(std::to_string(line)).append(": ").append(message).append("\n");
    // The line is written with one fwrite and flushed at once, so it appears whole.
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

}  // namespace korvel
