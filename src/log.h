// The server's log: one line per event on standard error, no date or time.
#pragma once

#include <functional>
#include <string_view>

namespace wendle {

// Writes `line` and a line feed as one write, so lines from threads never mix.
void logLine(std::string_view line);

// Tests capture the log: while a sink is set, lines go to it instead.
void setLogSink(std::function<void(std::string_view)> sink);

}  // namespace wendle
