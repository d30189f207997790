// How many threads the server runs: from the CPUs it may run on, which taskset or
// a container's CPU set narrows, not from every core of the machine.
#include <gtest/gtest.h>

#include <sched.h>

#include <thread>
#include <string>
#include <vector>

#include "src/thread_counts.h"

namespace wendle {
namespace {

TEST(ThreadCounts, AQuarterOfTheCpusTickTheRoomsTheRestOrHalfWithRealTimeCarryTheSockets) {
    struct Case {
        unsigned cpus;
        bool realTime;
        unsigned network, ticks;
        bool realTimeNetwork;
    };
    const Case cases[] = {
        // Ordinary threads: one server thread a CPU from two CPUs on.
        {0, false, 1, 1, false},  // the system could not tell: as one
        {1, false, 1, 1, false},  {2, false, 1, 1, false},  {3, false, 2, 1, false},  {4, false, 3, 1, false},
        {7, false, 6, 1, false},  {8, false, 6, 2, false},  {15, false, 12, 3, false}, {16, false, 12, 4, false},
        {64, false, 60, 4, false},
        // Real time asked: from two CPUs on at most three quarters of them real-time;
        // on one, its one tick thread.
        {0, true, 1, 1, false},
        {1, true, 1, 1, false},   {2, true, 1, 1, false},   {3, true, 1, 1, false},   {4, true, 2, 1, true},
        {7, true, 3, 1, true},    {8, true, 4, 2, true},    {15, true, 7, 3, true},   {16, true, 8, 4, true},
        {64, true, 32, 4, true},
    };
    for (const Case& c : cases) {
        ThreadCounts got = threadCountsFor(c.cpus, c.realTime);
        const std::string where = std::to_string(c.cpus) + " CPUs" + (c.realTime ? ", real time" : "");
        EXPECT_EQ(got.network, c.network) << where;
        EXPECT_EQ(got.ticks, c.ticks) << where;
        EXPECT_EQ(got.realTimeNetwork, c.realTimeNetwork) << where;
    }
}

TEST(ThreadCounts, UsableCpusAreThoseOfTheAffinityMask) {
    cpu_set_t mine;
    CPU_ZERO(&mine);
    ASSERT_EQ(::sched_getaffinity(0, sizeof mine, &mine), 0);
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &mine)) allowed.push_back(cpu);
    EXPECT_EQ(usableCpus(), allowed.size());
    // Narrowed to one and to two of them, in a thread of its own (the mask is each
    // thread's; a new process starts with its parent's).
    for (size_t n : {size_t{1}, size_t{2}}) {
        if (n > allowed.size()) continue;
        unsigned got = 0;
        std::thread([&] {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (size_t i = 0; i < n; ++i) CPU_SET(allowed[i], &set);
            if (::sched_setaffinity(0, sizeof set, &set) == 0) got = usableCpus();
        }).join();
        EXPECT_EQ(got, n);
    }
}

TEST(ThreadCounts, NetworkThreadsLookForWorkOnlyAsOrdinaryThreadsWithACpuEach) {
    struct Case {
        bool realTime;
        unsigned cpus;
        bool looks;
    };
    const Case cases[] = {
        {false, 1, false},  // one CPU for a network and a tick thread: looking would starve the tick
        {false, 2, true},  {false, 4, true}, {false, 8, true}, {false, 64, true},
        {true, 1, false},  {true, 4, false}, {true, 8, false},  // would hold a CPU at real-time priority
    };
    for (const Case& c : cases) {
        const ThreadCounts threads = threadCountsFor(c.cpus, c.realTime);
        const auto lookFor = networkLookFor(c.realTime, c.cpus, threads);
        EXPECT_EQ(lookFor.count() > 0, c.looks) << c.cpus << " CPUs" << (c.realTime ? ", real time" : "");
        EXPECT_LE(lookFor, std::chrono::milliseconds(1)) << "a look far shorter than a time slice";
    }
    // Fewer CPUs than the counts a caller chose: no looking.
    EXPECT_EQ(networkLookFor(false, 4, ThreadCounts{6, 2, false}).count(), 0);
}

}  // namespace
}  // namespace wendle
