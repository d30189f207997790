// How many threads the server runs, sized by the CPUs the process may run on (its
// affinity mask, which taskset and a container's CPU set narrow), not by every
// core of the machine: threads sized for cores the process cannot use only wait
// for a turn on the ones it can.
#pragma once

#include <chrono>

namespace wendle {

struct ThreadCounts {
    unsigned network = 1;  // event loops, the main thread's among them
    unsigned ticks = 1;    // the rooms' scheduler threads
    // With real-time scheduling asked for, the network threads ask too (not only
    // the tick threads).
    bool realTimeNetwork = false;
};

// A quarter of the CPUs, one to four, tick the rooms: a room's tick is cheap next to
// the system calls of its messages. With ordinary threads the other CPUs carry the
// sockets, one network thread each, so that from two CPUs on every CPU runs one
// server thread and a woken thread never waits for another's time slice (one CPU
// runs both threads). With real time asked, half the CPUs carry the sockets, and from
// four CPUs on their threads take real-time priority too: from two CPUs on the
// real-time threads then hold at most three quarters of the CPUs, and on one CPU the
// one tick thread holds it.
ThreadCounts threadCountsFor(unsigned cpus, bool realTime);

// How long the network threads look for more work before they sleep (see
// src/event_loop.h): 50 us, but not at all for real-time threads, which would keep
// their CPUs from every other job while they looked, nor when the server has fewer
// CPUs than threads, where a thread that looks takes the CPU of one of its own.
std::chrono::microseconds networkLookFor(bool realTime, unsigned cpus, const ThreadCounts& threads);

// How many CPUs the calling thread may run on (at start-up: the process's), at
// least 1; the machine's count where the system cannot tell.
unsigned usableCpus();

}  // namespace wendle
