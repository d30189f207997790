// Lines are built whole and written with one call under a lock.
#include "src/log.h"

#include <unistd.h>

#include <mutex>
#include <string>

namespace wendle {
namespace {
std::mutex gLock;
std::function<void(std::string_view)> gSink;
}  // namespace

void logLine(std::string_view line) {
    std::string text(line);
    text.push_back('\n');
    std::lock_guard lock(gLock);
    if (gSink) {
        gSink(line);
        return;
    }
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(STDERR_FILENO, p, left);
        if (n <= 0) return;  // nowhere to log to; nothing better to do
        p += n;
        left -= static_cast<size_t>(n);
    }
}

void setLogSink(std::function<void(std::string_view)> sink) {
    std::lock_guard lock(gLock);
    gSink = std::move(sink);
}

}  // namespace wendle
