// The network threads' event loop: it runs what is posted to it from other threads
// and what its timers start, ends when stopped, whether it looks for work before it
// sleeps or not; and a loop that looks still sleeps once nothing comes.
#include <gtest/gtest.h>

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "src/event_loop.h"

namespace wendle {
namespace {

using namespace std::chrono_literals;

// The CPU time a running thread has used.
std::chrono::nanoseconds cpuTimeOf(pthread_t thread) {
    clockid_t clock{};
    if (pthread_getcpuclockid(thread, &clock) != 0) return {};
    timespec ts{};
    ::clock_gettime(clock, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

// Waits (a bounded time) for `done`.
bool waitFor(const std::atomic<int>& value, int want) {
    for (int i = 0; i < 2000 && value.load() < want; ++i) std::this_thread::sleep_for(5ms);
    return value.load() >= want;
}

TEST(EventLoop, RunsPostedWorkAndTimersAndEndsWhenStoppedWhetherItLooksOrNot) {
    for (auto lookFor : {0us, 50us}) {
        net::io_context context(1);
        auto guard = net::make_work_guard(context);
        LoopPolling polling;
        polling.lookFor = lookFor;
        std::promise<pthread_t> started;
        std::thread loop([&] {
            started.set_value(pthread_self());
            runEventLoop(context, polling);
        });
        started.get_future().wait();

        std::atomic<int> ran{0};
        for (int i = 0; i < 100; ++i) {
            net::post(context, [&] { ++ran; });
            if (i % 10 == 0) std::this_thread::sleep_for(1ms);  // some while it sleeps, some while it looks
        }
        EXPECT_TRUE(waitFor(ran, 100)) << lookFor.count() << " us: " << ran.load() << " of 100 posted ran";

        net::steady_timer timer(context, 20ms);
        std::atomic<int> fired{0};
        timer.async_wait([&](error_code ec) { fired = ec ? -1 : 1; });
        EXPECT_TRUE(waitFor(fired, 1)) << lookFor.count() << " us: the timer";

        context.stop();
        loop.join();  // the test ends only when the loop has
        EXPECT_TRUE(context.stopped());
    }
}

TEST(EventLoop, ALoopThatLooksForWorkSleepsOnceNoneComes) {
    net::io_context context(1);
    auto guard = net::make_work_guard(context);
    LoopPolling polling;
    polling.lookFor = 50us;
    std::promise<pthread_t> started;
    std::thread loop([&] {
        started.set_value(pthread_self());
        runEventLoop(context, polling);
    });
    const pthread_t thread = started.get_future().get();
    std::atomic<int> ran{0};
    net::post(context, [&] { ++ran; });
    ASSERT_TRUE(waitFor(ran, 1));

    // Half a second with nothing to do: a loop that kept looking would use all of
    // it; one that sleeps after its look uses next to nothing. A busy machine can
    // only lower what the loop gets.
    const auto before = cpuTimeOf(thread);
    std::this_thread::sleep_for(500ms);
    const auto used = cpuTimeOf(thread) - before;
    EXPECT_LT(used, 50ms) << std::chrono::duration<double, std::milli>(used).count() << " ms of CPU while idle";

    context.stop();
    loop.join();
}

}  // namespace
}  // namespace wendle
