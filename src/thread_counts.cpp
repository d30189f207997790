/*
 * Sizes the thread pools from a CPU count read off the affinity mask: threadCountsFor splits the
 * CPUs between tick and network threads, networkLookFor uses that split to decide whether network
 * threads look for work before sleeping, and usableCpus supplies the count both take.
 */
#include "src/thread_counts.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <thread>

namespace wendle {

ThreadCounts threadCountsFor(unsigned cpus, bool realTime) {
    cpus = std::max(1u, cpus);
    ThreadCounts out;
    // With 8 CPUs there are 2 tick threads; ordinary threads then get 6 network threads, real-time
    // ones 4.
    out.ticks = std::clamp(cpus / 4, 1u, 4u);
    if (realTime) {
        out.network = std::max(1u, cpus / 2);
        out.realTimeNetwork = cpus >= 4;
    } else {
        out.network = cpus > out.ticks ? cpus - out.ticks : 1u;
    }
    return out;
}

std::chrono::microseconds networkLookFor(bool realTime, unsigned cpus, const ThreadCounts& threads) {
    // Ordinary threads on two or more CPUs fill them exactly and so look; one CPU gives 1 + 1
    // threads and does not.
    if (realTime || cpus < threads.network + threads.ticks) return std::chrono::microseconds(0);
    return std::chrono::microseconds(50);
}

unsigned usableCpus() {
    // A mask sized for the machine's CPUs, grown while the kernel's is larger
    // (EINVAL): a fixed cpu_set_t holds only 1024.
    for (size_t cpus = std::max<size_t>(std::thread::hardware_concurrency(), CPU_SETSIZE); cpus <= (1u << 20);
         cpus *= 2) {
        struct Free {
            void operator()(cpu_set_t* set) const { CPU_FREE(set); }
        };
        std::unique_ptr<cpu_set_t, Free> set(CPU_ALLOC(cpus));
        if (!set) break;
        const size_t bytes = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(bytes, set.get());
        if (::sched_getaffinity(0, bytes, set.get()) == 0)
            return std::max(1, CPU_COUNT_S(bytes, set.get()));
        if (errno != EINVAL) break;
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace wendle
