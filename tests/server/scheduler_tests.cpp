// The scheduler's choice of ticks: a room ticked only when the tick queue says so
// ends exactly as the same room ticked every millisecond, message for message.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "src/histogram.h"
#include "src/log.h"
#include "src/message.h"
#include "src/random.h"
#include "src/room.h"
#include "src/scheduler.h"
#include "src/tick_clock.h"
#include "tests/server/room_fixture.h"

namespace wendle {
namespace {

using testing::addSnake;
using testing::emptyRoom;
using testing::Placed;

constexpr int64_t T0 = 5'000'000;
constexpr int64_t RUN_MS = 8'000;

// What happens to the room from outside, at a tick time.
struct Event {
    enum Kind { TURN, OVER, BREAK_CONNECTION } kind;
    int64_t at;
    size_t player;
    int64_t direction = 0;
};

struct Scene {
    std::shared_ptr<Room> room;
    std::vector<Placed> placed;
};

Scene makeScene() {
    Scene s;
    s.room = emptyRoom();
    // Food in the way of the first snake, an obstacle in the way of the second.
    s.room->Field[10 * GRID_SIZE + 12] = CELL_FOOD;
    s.room->Field[10 * GRID_SIZE + 14] = CELL_FOOD;
    s.room->Field[20 * GRID_SIZE + 26] = CELL_OBSTACLE;
    s.room->Field[3 * GRID_SIZE + 3] = CELL_FOOD;
    s.placed.push_back(addSnake(*s.room, "1", 0, {{10, 10}, {9, 10}, {8, 10}}, 1, 0, T0 - 150));
    s.placed.push_back(addSnake(*s.room, "2", 1, {{20, 20}, {19, 20}, {18, 20}}, 1, 0, T0 - 20));
    s.placed.push_back(addSnake(*s.room, "3", 2, {{5, 28}, {5, 29}, {5, 30}}, 0, -1, T0 - 199));
    return s;
}

// Turns at random times (most across the motion, some not), one player leaving,
// one connection breaking, and at the end everyone over so that the room closes.
std::vector<Event> makeEvents(uint32_t seed) {
    std::mt19937 gen(seed);
    std::vector<Event> events;
    for (int i = 0; i < 60; ++i)
        events.push_back({Event::TURN, T0 + static_cast<int64_t>(gen() % RUN_MS), gen() % 3u,
                          static_cast<int64_t>(gen() % 6u)});
    events.push_back({Event::OVER, T0 + 2'000 + static_cast<int64_t>(gen() % 3'000), 2});
    events.push_back({Event::BREAK_CONNECTION, T0 + 1'000 + static_cast<int64_t>(gen() % 5'000), 1});
    for (size_t p = 0; p < 3; ++p) events.push_back({Event::OVER, T0 + RUN_MS - 300, p});
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
    return events;
}

struct Applied {
    bool wakes = false;  // one of the events would wake the room
    bool turned = false;  // one of them was a turn
};

// Applies the events due at `t`.
Applied applyEvents(Scene& s, const std::vector<Event>& events, size_t& next, int64_t t) {
    Applied applied;
    for (; next < events.size() && events[next].at == t; ++next) {
        const Event& e = events[next];
        Placed& p = s.placed[e.player];
        switch (e.kind) {
        case Event::TURN: p.player->LastInput.Direction = e.direction; applied.wakes = applied.turned = true; break;
        case Event::OVER: p.player->GameOver = true; applied.wakes = true; break;
        case Event::BREAK_CONNECTION: p.conn->fail = true; break;  // found out at its next write
        }
    }
    return applied;
}

struct Outcome {
    std::vector<std::vector<std::string>> messages;
    std::string finalState;  // the room as a last message would show it
    bool closed = false;
    int ticks = 0;
};

Outcome finish(Scene& s, int ticks) {
    Outcome o;
    for (auto& p : s.placed) o.messages.push_back(p.conn->messages);
    s.room->UpdateItems();
    std::vector<std::shared_ptr<Player>> everyPlaced;  // the dropped ones too
    for (auto& p : s.placed) everyPlaced.push_back(p.player);
    o.finalState = encodeRoomPart(*s.room, everyPlaced) + " players left: " + std::to_string(s.room->Players.size());
    o.closed = s.room->IsClosed;
    o.ticks = ticks;
    return o;
}

Outcome everyMillisecond(const std::vector<Event>& events) {
    Scene s = makeScene();
    size_t next = 0;
    int ticks = 0;
    for (int64_t t = T0; t < T0 + RUN_MS; ++t) {
        applyEvents(s, events, next, t);
        if (!s.room->isRunning()) continue;
        s.room->tick(t);
        ++ticks;
    }
    return finish(s, ticks);
}

// Ticked when the queue says so. With turnsAtOnce, a turn does not wake the room
// but ticks it at once, off the queue's books, as the thread that read it does;
// the queue hears of that tick only when tickRoomAt asks for it.
Outcome byTheQueue(const std::vector<Event>& events, bool turnsAtOnce = false) {
    Scene s = makeScene();
    TickQueue queue;
    queue.add(s.room);  // started
    size_t next = 0;
    int ticks = 0;
    std::vector<std::shared_ptr<Room>> due;
    for (int64_t t = T0; t < T0 + RUN_MS; ++t) {
        const Applied applied = applyEvents(s, events, next, t);
        if (turnsAtOnce && applied.turned && s.room->isRunning()) {
            if (tickRoomAt(*s.room, t)) queue.add(s.room);
            ++ticks;
        } else if (applied.wakes) {
            queue.add(s.room);
        }
        due.clear();
        queue.takeDue(t, due);
        for (auto& room : due) {
            if (room->isRunning()) {
                tickRoomAt(*room, t);
                ++ticks;
            }
            queue.ticked(room, t, room->isRunning());
        }
    }
    return finish(s, ticks);
}

void expectSameOutcome(const Outcome& got, const Outcome& want, uint32_t seed) {
    EXPECT_EQ(got.closed, want.closed) << "seed " << seed;
    EXPECT_EQ(got.finalState, want.finalState) << "seed " << seed;
    for (size_t p = 0; p < want.messages.size(); ++p) {
        ASSERT_EQ(got.messages[p].size(), want.messages[p].size()) << "seed " << seed << " player " << p;
        for (size_t m = 0; m < want.messages[p].size(); ++m)
            ASSERT_EQ(got.messages[p][m], want.messages[p][m]) << "seed " << seed << " player " << p << " message " << m;
    }
}

TEST(TickQueue, SkippedTicksChangeNothing) {
    setLogSink([](std::string_view) {});  // the broken connection's line
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        const auto events = makeEvents(seed);
        seedRandom(seed);
        const Outcome every = everyMillisecond(events);
        seedRandom(seed);
        const Outcome queued = byTheQueue(events);

        ASSERT_TRUE(every.closed) << "seed " << seed << ": the scene ends with the room closed";
        expectSameOutcome(queued, every, seed);
        // The comparison means something only if most ticks were skipped.
        EXPECT_LT(queued.ticks * 5, every.ticks) << "seed " << seed;
    }
    setLogSink(nullptr);
}

// A turn's tick run at once by the thread that read it is only the room's next
// tick come early: every step, meal, collision and message, with its times, is
// what ticking every millisecond gives, and the queue misses no tick after it.
TEST(TickQueue, TurnsTickedAtOnceChangeNothing) {
    setLogSink([](std::string_view) {});
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        const auto events = makeEvents(seed);
        seedRandom(seed);
        const Outcome every = everyMillisecond(events);
        seedRandom(seed);
        const Outcome atOnce = byTheQueue(events, true);
        ASSERT_TRUE(every.closed) << "seed " << seed;
        expectSameOutcome(atOnce, every, seed);
        EXPECT_LT(atOnce.ticks * 5, every.ticks) << "seed " << seed;
    }
    setLogSink(nullptr);
}

// tickRoomAt tells the scheduler when a tick off its books leaves it work at once.
TEST(TickQueue, TickOffTheQueueAsksForTheSchedulerOnlyWhenItHasWork) {
    setLogSink([](std::string_view) {});
    struct Case {
        const char* name;
        void (*before)(Scene&);  // done to the scene before the tick at T0 + 50
        bool wantsScheduler;
    };
    const Case cases[] = {
        {"a turn, with the next step 150 ms away", [](Scene&) {}, false},
        {"a write fails: the player is dropped at the next tick", [](Scene& s) { s.placed[1].conn->fail = true; },
         true},
        {"every snake over: the room closes",
         [](Scene& s) {
             for (auto& p : s.placed) p.player->GameOver = true;
         },
         true},
        {"every write fails: the room closes now",
         [](Scene& s) {
             for (auto& p : s.placed) p.conn->fail = true;
         },
         true},
        {"a player dropped from a room that stays open",
         [](Scene& s) { s.placed[2].player->connection.reset(); },
         true},
    };
    for (const Case& c : cases) {
        Scene s = makeScene();
        for (auto& p : s.placed) p.player->UpdatedAt = T0;  // no step due before T0 + 200
        s.room->tick(T0);  // everyone has had a message
        s.placed[0].player->LastInput.Direction = 3;
        c.before(s);
        EXPECT_EQ(tickRoomAt(*s.room, T0 + 50), c.wantsScheduler) << c.name;
    }
    setLogSink(nullptr);
}

// A tick whose pass began before another thread ticked the room runs at that
// tick's time: neither a step's time nor a message's "now" goes back.
TEST(TickQueue, ARoomsTimeNeverRunsBackwards) {
    Scene s = makeScene();
    Player& first = *s.placed[0].player;
    first.UpdatedAt = T0 - 200;  // steps at the first tick
    tickRoomAt(*s.room, T0 + 10);
    ASSERT_EQ(first.UpdatedAt, T0 + 10);
    const size_t before = s.placed[0].conn->messages.size();
    first.LastInput.Direction = 3;  // a turn, so that the late tick sends
    tickRoomAt(*s.room, T0 + 9);
    EXPECT_EQ(first.UpdatedAt, T0 + 10) << "no step: its interval has not passed since T0 + 10";
    ASSERT_EQ(s.placed[0].conn->messages.size(), before + 1);
    EXPECT_NE(s.placed[0].conn->messages.back().find("\"now\":" + std::to_string(T0 + 10) + ","), std::string::npos)
        << s.placed[0].conn->messages.back();
}

TEST(TickQueue, NextDueIsTheEarliestCurrentEntry) {
    auto a = emptyRoom("a"), b = emptyRoom("b");
    TickQueue queue;
    EXPECT_FALSE(queue.nextDue()) << "nothing waits: the thread may sleep until woken";
    a->schedulerSlot.nextDueAt = T0 + 50;
    b->schedulerSlot.nextDueAt = T0 + 20;
    queue.ticked(a, T0, true);
    queue.ticked(b, T0, true);
    EXPECT_EQ(queue.nextDue(), T0 + 20);
    // b is woken and ticked again, now due later: its old entry no longer counts.
    queue.add(b);
    std::vector<std::shared_ptr<Room>> due;
    queue.takeDue(T0 + 5, due);
    ASSERT_EQ(due.size(), 1u);
    b->schedulerSlot.nextDueAt = T0 + 90;
    queue.ticked(b, T0 + 5, true);
    EXPECT_EQ(queue.nextDue(), T0 + 50);
    // A room whose loop ended is forgotten.
    due.clear();
    queue.takeDue(T0 + 50, due);
    ASSERT_EQ(due.size(), 1u);
    queue.ticked(a, T0 + 50, false);
    EXPECT_EQ(queue.nextDue(), T0 + 90);
    queue.add(a);
    due.clear();
    queue.takeDue(T0 + 60, due);
    EXPECT_TRUE(due.empty()) << "a woken room whose loop ended is not ticked";
}

TEST(RoomScheduler, ThreadsSleepWhileNoRoomIsDue) {
    setLogSink([](std::string_view) {});
    std::atomic<int> finished{0};
    RoomScheduler scheduler(2, RoomEvents{[&](const std::shared_ptr<Room>&) { ++finished; }, nullptr});
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(scheduler.readFigures(false).passes, 0u) << "no rooms: no passes at all";

    // A room whose only snake steps every 200 ms: passes only when a step or a
    // message is due, not every millisecond.
    auto room = emptyRoom();
    auto s = addSnake(*room, "1", 0, {{10, 10}, {9, 10}, {8, 10}}, 1, 0, tickClockMs());
    scheduler.start(room);
    std::this_thread::sleep_for(std::chrono::milliseconds(450));
    {
        std::lock_guard lock(room->Lock);
        s.player->GameOver = true;
    }
    scheduler.wake(room);
    for (int i = 0; i < 10'000 && finished == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(finished, 1);
    const uint64_t passes = scheduler.readFigures(false).passes;
    EXPECT_LT(passes, 50u) << "about two steps, a message and the closing, not one pass a millisecond";
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(scheduler.readFigures(false).passes, passes) << "the room is gone: no more passes";
    setLogSink(nullptr);
}

TEST(RoomScheduler, AReadWithResetLosesNoTick) {
    setLogSink([](std::string_view) {});
    // One room on one thread ticks at most once a pass, and the hook runs after
    // each pass that ticked it: the hook counts the ticks.
    std::atomic<uint64_t> ticked{0};
    RoomScheduler scheduler(1, RoomEvents{});
    scheduler.setAfterPass([&] { ++ticked; });
    auto room = emptyRoom();
    addSnake(*room, "1", 0, {{10, 10}, {9, 10}, {8, 10}}, 1, 0, tickClockMs());
    scheduler.start(room);
    // Woken all along, the room ticks every pass while the figures are read and reset.
    std::atomic<bool> stop{false};
    std::thread waker([&] {
        while (!stop) {
            scheduler.wake(room);
            std::this_thread::yield();
        }
    });
    uint64_t ticks = 0, lateness = 0, holds = 0;
    auto add = [&](const SchedulerFigures& s) {
        ticks += s.ticks;
        lateness += s.lateness.count();
        holds += s.tickHold.count();
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int reads = 0; (ticked < 300 || reads < 1000) && std::chrono::steady_clock::now() < deadline; ++reads)
        add(scheduler.readFigures(true));
    stop = true;
    waker.join();
    scheduler.stop();
    add(scheduler.readFigures(true));
    ASSERT_GE(ticked, 300u);
    EXPECT_EQ(ticks, ticked.load());
    EXPECT_EQ(lateness, ticked.load());
    EXPECT_EQ(holds, ticked.load());
    setLogSink(nullptr);
}

TEST(TimeHistogram, PercentilesWithinThreePercent) {
    struct Case {
        const char* name;
        int64_t fromUs, toUs;  // values spread evenly over [from, to)
    };
    const Case cases[] = {{"below 64 us, exact", 0, 50}, {"milliseconds", 0, 10'000}, {"seconds", 1'000'000, 3'000'000}};
    for (const Case& c : cases) {
        TimeHistogram h;
        const int64_t n = 1000;
        for (int64_t i = 0; i < n; ++i)
            h.add(std::chrono::microseconds(c.fromUs + (c.toUs - c.fromUs) * i / n));
        for (double p : {50.0, 99.0}) {
            const double want = static_cast<double>(c.fromUs + (c.toUs - c.fromUs) * static_cast<int64_t>(p * 10) / n) / 1000.0;
            EXPECT_NEAR(h.percentileMs(p), want, want * 0.03 + 0.001) << c.name << " p" << p;
        }
        EXPECT_DOUBLE_EQ(h.maxMs(), static_cast<double>(c.fromUs + (c.toUs - c.fromUs) * (n - 1) / n) / 1000.0) << c.name;
        EXPECT_EQ(h.count(), static_cast<uint64_t>(n));
    }
}

}  // namespace
}  // namespace wendle
