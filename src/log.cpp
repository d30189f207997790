// Lines are built whole and written with one write(2): the kernel keeps such
// writes to one file or pipe from mixing, so no lock is taken, and a thread that
// is preempted while it logs holds up no other. Only a test's sink is locked.
#include "src/log.h"

#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>

namespace wendle {
namespace {
std::atomic<bool> gHasSink{false};
std::mutex gSinkLock;
std::function<void(std::string_view)> gSink;
}  // namespace

void logLine(std::string_view line) {
    if (gHasSink.load(std::memory_order_acquire)) {
        std::lock_guard lock(gSinkLock);
        if (gSink) {
            gSink(line);
            return;
        }
    }
    std::string text(line);
    text.push_back('\n');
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
    std::lock_guard lock(gSinkLock);
    gSink = std::move(sink);
    gHasSink.store(static_cast<bool>(gSink), std::memory_order_release);
}

}  // namespace wendle
