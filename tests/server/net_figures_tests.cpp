// The network threads' figures: each thread counts into its own slot, and a read
// sums them, whether it comes while they are being added or after.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>
#include <vector>

#include "src/net_figures.h"

namespace wendle {
namespace {

using std::chrono::microseconds;

TEST(NetFigures, ReadsSumEveryThreadsFiguresAndResetLosesNone) {
    constexpr int THREADS = 4;
    constexpr int EACH = 20000;
    NetFigureSlots slots;
    // The adders and the reader start together; the adders wait half-way until a
    // read has come after all of them got there, so that reads fall amid the figures.
    std::latch start(THREADS + 1);
    std::latch halfway(THREADS);
    std::atomic<bool> readHalfway{false};
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < EACH; ++i) {
                if (i == EACH / 2) {
                    halfway.count_down();
                    while (!readHalfway) std::this_thread::yield();
                }
                slots.addHandOverDelay(microseconds(10 + t));
                if (i % 2 == 0) slots.addRequestToJoined(microseconds(1000 * (t + 1)));
            }
            ++done;
        });
    // Reads with reset while the threads add: together with the last read they
    // must hold every figure exactly once.
    start.arrive_and_wait();
    uint64_t handOvers = 0, joins = 0;
    double maxJoinMs = 0;
    for (int i = 0; i < 50 || done < THREADS; ++i) {
        const bool allHalfway = halfway.try_wait();
        NetFigures s = slots.readFigures(true);
        handOvers += s.handOverDelay.count();
        joins += s.requestToJoined.count();
        maxJoinMs = std::max(maxJoinMs, s.requestToJoined.maxMs());
        if (allHalfway) readHalfway = true;
    }
    for (auto& t : threads) t.join();
    NetFigures last = slots.readFigures(true);
    handOvers += last.handOverDelay.count();
    joins += last.requestToJoined.count();
    maxJoinMs = std::max(maxJoinMs, last.requestToJoined.maxMs());
    EXPECT_EQ(handOvers, uint64_t{THREADS} * EACH);
    EXPECT_EQ(joins, uint64_t{THREADS} * EACH / 2);
    EXPECT_DOUBLE_EQ(maxJoinMs, 4.0);

    NetFigures empty = slots.readFigures(false);
    EXPECT_EQ(empty.handOverDelay.count(), 0u);
    EXPECT_EQ(empty.requestToJoined.count(), 0u);
}

TEST(NetFigures, ReadWithoutResetKeepsTheFigures) {
    NetFigureSlots slots;
    std::thread([&] { slots.addHandOverDelay(microseconds(500)); }).join();
    slots.addHandOverDelay(microseconds(2000));
    NetFigures first = slots.readFigures(false);
    EXPECT_EQ(first.handOverDelay.count(), 2u);
    EXPECT_DOUBLE_EQ(first.handOverDelay.maxMs(), 2.0);
    EXPECT_EQ(slots.readFigures(false).handOverDelay.count(), 2u);
}

}  // namespace
}  // namespace wendle
