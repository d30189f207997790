// How a network thread runs its event loop. A thread that has just had work looks
// for more for a short while before it sleeps: on a virtual machine a CPU that
// goes idle can take milliseconds, now and then, to run a thread woken onto it
// again, and a turn that arrives while its thread is still looking is read at once.
// The looking only takes time that nothing else wants: a thread that another task
// kept off its CPU for a time slice sleeps at once, and does not look again for a
// while.
#pragma once

#include <chrono>

#include "src/net.h"

namespace wendle {

struct LoopPolling {
    // How long a thread looks for work after its last before it sleeps; zero: it
    // sleeps at once (the plain run()).
    std::chrono::microseconds lookFor{0};
    // A round of looking that finds nothing, takes this long and saw the thread
    // preempted means that another task wanted the CPU ...
    std::chrono::microseconds preempted{1000};
    // ... and the thread then sleeps at once for this long.
    std::chrono::milliseconds backOff{50};
};

// Runs `context` until it is stopped, looking for work as `polling` says.
void runEventLoop(net::io_context& context, const LoopPolling& polling);


}  // namespace wendle
