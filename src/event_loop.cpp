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
    while (!context.stopped()) {
        const long switches = involuntarySwitches();
        const auto before = steady_clock::now();
        const bool worked = context.poll() > 0;
        const auto now = steady_clock::now();
        if (worked) {
            lastWork = now;
            continue;
        }
        if (now - before >= polling.preempted && involuntarySwitches() != switches) sleepOnlyUntil = now + polling.backOff;
        if (now < sleepOnlyUntil || now - lastWork >= polling.lookFor) {
            context.run_one();  // sleeps until there is work
            lastWork = steady_clock::now();
        }
    }
}

}  // namespace wendle
