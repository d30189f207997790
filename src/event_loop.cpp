// Looking is io_context::poll(), one epoll_wait that does not block, in a loop.
// A round that finds nothing takes a microsecond or two; one that takes a
// millisecond and saw the thread preempted means that another task wanted the CPU
// for a time slice. Looking on such a CPU would only delay that task and then
// leave this thread waiting behind it, where a thread woken from its sleep goes
// first: the thread sleeps instead. Brief preemptions (an interrupt's work,
// another server thread's short run) do not stop the looking, nor does a virtual
// CPU that its host held up, which no task of this system took.
#include "src/event_loop.h"

#include <sys/resource.h>

#include <optional>

namespace wendle {

using std::chrono::steady_clock;

namespace {

// How often the calling thread has been preempted by another of this system's tasks.
long involuntarySwitches() {
    rusage usage{};
    if (::getrusage(RUSAGE_THREAD, &usage) != 0) return 0;
    return usage.ru_nivcsw;
}

}  // namespace

void runEventLoop(net::io_context& context, const LoopPolling& polling) {
    if (polling.lookFor.count() <= 0) {
        context.run();
        return;
    }
    auto lastWork = steady_clock::now();
    auto sleepOnlyUntil = steady_clock::time_point::min();
    // The preemptions counted when the current look began: read once a look, and
    // again only after a long round, so that a round costs no system call besides
    // its epoll_wait.
    std::optional<long> switches;
    while (!context.stopped()) {
        const auto before = steady_clock::now();
        const bool worked = context.poll() > 0;
        const auto now = steady_clock::now();
        if (worked) {
            lastWork = now;
            switches.reset();
            continue;
        }
        if (!switches) {
            switches = involuntarySwitches();
        } else if (now - before >= polling.preempted) {
            const long seen = involuntarySwitches();
            if (seen != *switches) sleepOnlyUntil = now + polling.backOff;
            switches = seen;
        }
        if (now < sleepOnlyUntil || now - lastWork >= polling.lookFor) {
            context.run_one();  // sleeps until there is work
            lastWork = steady_clock::now();
            switches.reset();
        }
    }
}

}  // namespace wendle
