// The rooms' clock against a wall clock that is set back while the rooms play:
// the snakes step on time and the messages' times never run backwards.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "src/room.h"
#include "src/tick_clock.h"
#include "tests/server/room_fixture.h"

namespace wendle {
namespace {

using namespace std::chrono;

// Both clocks by hand: the wall clock where the test sets it, the steady clock
// moved on by the test.
struct HandClocks {
    system_clock::time_point wall = system_clock::time_point(milliseconds(1'700'000'000'000));
    steady_clock::time_point steady = steady_clock::time_point(hours(5));
    TickClock clock{[this] { return wall; }, [this] { return steady; }};

    void advance(milliseconds d) {
        wall += d;
        steady += d;
    }
};

int64_t nowOf(const std::string& message) {
    const std::string key = "\"now\":";
    return std::stoll(message.substr(message.find(key) + key.size()));
}

TEST(TickClock, CountsEpochMillisecondsOnTheSteadyClock) {
    HandClocks h;
    EXPECT_EQ(h.clock.nowMs(), 1'700'000'000'000);
    h.advance(milliseconds(1234));
    EXPECT_EQ(h.clock.nowMs(), 1'700'000'001'234);
    h.steady += microseconds(999);
    EXPECT_EQ(h.clock.nowMs(), 1'700'000'001'234) << "whole milliseconds, rounded down";
    EXPECT_EQ(h.clock.steadyAt(1'700'000'001'500), steady_clock::time_point(hours(5) + milliseconds(1500)))
        << "the steady time at which a tick time comes";
}

TEST(TickClock, AWallClockSetBackNeitherStopsTheSnakesNorTurnsTimeBack) {
    struct Case {
        const char* name;
        milliseconds jump;  // the wall clock moved at 100 ms
    };
    const Case cases[] = {
        {"set back an hour", -hours(1)},
        {"set back 150 ms", -milliseconds(150)},
        {"set forward a day", hours(24)},
    };
    for (const Case& c : cases) {
        HandClocks h;
        auto room = testing::emptyRoom();
        auto s = testing::addSnake(*room, "1", 0, {{10, 10}, {9, 10}, {8, 10}}, 1, 0, h.clock.nowMs());
        s.player->LastSendAt = h.clock.nowMs();
        // One tick a millisecond for 2.5 s, as the scheduler would run them.
        for (int ms = 1; ms <= 2500; ++ms) {
            h.advance(milliseconds(1));
            if (ms == 100) h.wall += c.jump;
            room->tick(h.clock.nowMs());
        }
        EXPECT_EQ(s.player->X, 10 + 12) << c.name << ": a step every 200 ms all along";
        EXPECT_EQ(s.player->UpdatedAt, 1'700'000'002'400) << c.name;
        ASSERT_EQ(s.conn->messages.size(), 2u) << c.name << ": one message a second, neither more nor fewer";
        EXPECT_EQ(nowOf(s.conn->messages[0]), 1'700'000'001'001) << c.name;
        EXPECT_EQ(nowOf(s.conn->messages[1]), 1'700'000'002'002) << c.name;
    }
}

}  // namespace
}  // namespace wendle
