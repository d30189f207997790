// The room loop without sockets: turns, steps, food, collisions, wrapping, closing,
// and the broadcast that ends each tick.
#include <gtest/gtest.h>

#include "src/random.h"
#include "src/room.h"
#include "tests/server/room_fixture.h"

namespace wendle {
namespace {

using testing::addSnake;
using testing::emptyRoom;

// T0 is far later than any UpdatedAt the tests give by default, so tick(T0) minus 0 always exceeds
// the 200 ms step interval and every such snake steps in its first tick.
constexpr int64_t T0 = 1'000'000;  // a tick time; snakes placed with UpdatedAt = 0 step at once

// Directions 1 to 4 are up, right, down and left, as the cases show: from (1, 0), 3 gives (0, 1)
// and 1 gives (0, -1); from (0, -1), 4 gives (-1, 0) and 2 gives (1, 0). A turn along the motion
// or back against it changes nothing, and values outside 1 to 4 are ignored.
TEST(RoomLoop, PendingTurnIsTakenOnlyAcrossTheMotion) {
    struct Case {
        const char* name;
        int64_t dx, dy, direction;
        int64_t wantDx, wantDy;
        bool wantUpdated;
    };
    const Case cases[] = {
        {"right then down turns", 1, 0, 3, 0, 1, true},
        {"right then up turns", 1, 0, 1, 0, -1, true},
        {"right then left is a reversal", 1, 0, 4, 1, 0, false},
        {"right then right is along", 1, 0, 2, 1, 0, false},
        {"up then left turns", 0, -1, 4, -1, 0, true},
        {"up then right turns", 0, -1, 2, 1, 0, true},
        {"up then down is a reversal", 0, -1, 3, 0, -1, false},
        {"direction 7 is ignored", 1, 0, 7, 1, 0, false},
        {"direction -1 is ignored", 0, 1, -1, 0, 1, false},
    };
    // Each case gets its own room, so no state carries from one case to the next.
    for (const Case& c : cases) {
        auto room = emptyRoom();
        // The body lies behind the head, so neither a turn nor going on hits it.
        auto s = addSnake(*room, "1", 0, {{10, 10}, {10 - c.dx, 10 - c.dy}, {10 - 2 * c.dx, 10 - 2 * c.dy}}, c.dx, c.dy);
        s.player->LastInput.Direction = c.direction;
        room->tick(T0);
        const Player& p = *s.player;
        EXPECT_EQ(p.Dx, c.wantDx) << c.name;
        EXPECT_EQ(p.Dy, c.wantDy) << c.name;
        // The pending direction is cleared whether the turn was taken, refused as a reversal or
        // ignored as out of range.
        EXPECT_EQ(p.LastInput.Direction, 0) << c.name << ": the pending turn is consumed";
        // IsLastTimeUpdated is true only for a taken turn, which is what later makes the tick
        // broadcast to everybody.
        EXPECT_EQ(p.IsLastTimeUpdated, c.wantUpdated) << c.name;
        // The step of the same tick already goes the new way.
        EXPECT_EQ(p.X, 10 + c.wantDx) << c.name;
        EXPECT_EQ(p.Y, 10 + c.wantDy) << c.name;
    }
}

// The field is 32 by 32 and coordinates wrap modulo 32 in both axes, so a step off one edge lands
// on the opposite one.
TEST(RoomLoop, StepsWrapAtTheEdgesAndShiftTheTail) {
    struct Case {
        const char* name;
        XY head;
        int64_t dx, dy;
        XY want;
    };
    const Case cases[] = {
        {"31 + 1 wraps to 0", {31, 5}, 1, 0, {0, 5}},
        {"0 - 1 wraps to 31", {0, 5}, -1, 0, {31, 5}},
        {"row 31 down wraps to 0", {5, 31}, 0, 1, {5, 0}},
        {"row 0 up wraps to 31", {5, 0}, 0, -1, {5, 31}},
    };
    for (const Case& c : cases) {
        auto room = emptyRoom();
        // A tail behind the head, wrapped too.
        std::vector<XY> tail{c.head, {(c.head.X - c.dx + 32) % 32, (c.head.Y - c.dy + 32) % 32},
                             {(c.head.X - 2 * c.dx + 32) % 32, (c.head.Y - 2 * c.dy + 32) % 32}};
        auto s = addSnake(*room, "1", 0, tail, c.dx, c.dy);
        room->tick(T0);
        const Player& p = *s.player;
        EXPECT_EQ(p.X, c.want.X) << c.name;
        EXPECT_EQ(p.Y, c.want.Y) << c.name;
        // No food is eaten, so the length stays at three; the step drops the last cell and puts
        // the new head in front.
        ASSERT_EQ(p.Tail.size(), 3u) << c.name;
        EXPECT_EQ(p.Tail[0].X, c.want.X) << c.name;
        // After the shift the old head becomes the second cell and the old second cell becomes the
        // third.
        EXPECT_EQ(p.Tail[1].X, tail[0].X) << c.name;
        EXPECT_EQ(p.Tail[2].Y, tail[1].Y) << c.name;
        EXPECT_FALSE(p.IsLastTimeUpdated) << c.name << ": an ordinary step is no update";
        // A step sets UpdatedAt to the tick time, which is what the next step's interval is
        // counted from.
        EXPECT_EQ(p.UpdatedAt, T0) << c.name;
    }
}

// The default Speed is 200 ms and the comparison is inclusive: 199 ms after UpdatedAt nothing
// moves, at exactly 200 ms the head goes from 10 to 11.
TEST(RoomLoop, StepWaitsForTheSpeedInterval) {
    auto room = emptyRoom();
    auto s = addSnake(*room, "1", 0, {{10, 10}, {9, 10}, {8, 10}}, 1, 0, T0);
    room->tick(T0 + 199);
    EXPECT_EQ(s.player->X, 10) << "199 ms after the last step";
    room->tick(T0 + 200);
    EXPECT_EQ(s.player->X, 11) << "200 ms after the last step";
}

TEST(RoomLoop, SnakeRunningIntoItsOwnLastTailCellCollides) {
    // A 4-cell ring: head (5,5) moving down into (5,6), the cell its last tail
    // cell is about to leave. The drawable field still holds it.
    auto room = emptyRoom();
    // The ring's last cell (5, 6) is the cell straight below the head, so the step would enter it
    // before that cell is freed.
    auto s = addSnake(*room, "1", 0, {{5, 5}, {6, 5}, {6, 6}, {5, 6}}, 0, 1);
    room->tick(T0);
    EXPECT_TRUE(s.player->GameOver);
    // A death counts as an update, so the tick of the collision is broadcast to the whole room.
    EXPECT_TRUE(s.player->IsLastTimeUpdated);
    EXPECT_EQ(s.player->X, 5);
    EXPECT_EQ(s.player->Y, 5) << "a blocked snake does not move";
}

// Snake a is added first and so is handled first in the tick; both heads aim at (5, 5): a from (4,
// 5) going right, b from (6, 5) going left.
TEST(RoomLoop, TwoSnakesIntoOneCellCollideOnlyWhenTheLaterOneHadInput) {
    struct Case {
        const char* name;
        int64_t laterInput;  // a pending turn of the later snake; 4 is along its motion (no turn)
        bool laterOver;
    };
    const Case cases[] = {
        {"no pending input: both occupy the cell", 0, false},
        {"a pending input recomputes the field: the later one collides", 4, true},
    };
    for (const Case& c : cases) {
        auto room = emptyRoom();
        auto a = addSnake(*room, "1", 0, {{4, 5}, {3, 5}, {2, 5}}, 1, 0);
        auto b = addSnake(*room, "2", 1, {{6, 5}, {7, 5}, {8, 5}}, -1, 0);
        b.player->LastInput.Direction = c.laterInput;
        room->tick(T0);
        EXPECT_FALSE(a.player->GameOver) << c.name;
        EXPECT_EQ(a.player->X, 5) << c.name;
        EXPECT_EQ(b.player->GameOver, c.laterOver) << c.name;
        // A snake that collides stays where it was, so b's head remains at 6; without the
        // collision both heads end on 5.
        EXPECT_EQ(b.player->X, c.laterOver ? 6 : 5) << c.name;
    }
}

// The seed fixes where the items placed after each meal land; the field is refilled with empty
// cells every round, so those items never matter.
TEST(RoomLoop, FoodGrowsTheSnakeAndSpeedStopsAt100) {
    seedRandom(42);
    auto room = emptyRoom();
    auto s = addSnake(*room, "1", 0, {{10, 10}, {9, 10}, {8, 10}}, 1, 0);
    Player& p = *s.player;
    int64_t now = T0;
    for (int food = 1; food <= 11; ++food) {
        room->Field.fill(CELL_EMPTY);  // only the food ahead, so nothing else is hit
        // The cell right of the head, with the wrap: for head (10, 10) it is 10 * 32 + 11 = 331.
        int64_t ahead = p.Y * 32 + (p.X + 1) % 32;
        room->Field[static_cast<size_t>(ahead)] = CELL_FOOD;
        room->tick(now);
        SCOPED_TRACE("food " + std::to_string(food));
        EXPECT_FALSE(p.GameOver);
        EXPECT_TRUE(p.IsLastTimeUpdated);
        EXPECT_EQ(p.Tail.size(), static_cast<size_t>(3 + food));
        EXPECT_EQ(p.Tail[0].X, p.X);
        // Each meal takes 10 ms off the interval down to 100: 190 after one meal, 150 after five,
        // 100 after ten and still 100 after eleven.
        EXPECT_EQ(p.Speed, std::max(200 - 10 * food, 100));
        EXPECT_EQ(room->Field[static_cast<size_t>(ahead)], CELL_EMPTY) << "the food is eaten";
        // Advancing by the new Speed makes the next tick exactly due, by the inclusive comparison
        // shown in StepWaitsForTheSpeedInterval.
        now += p.Speed;
    }
    EXPECT_EQ(p.Speed, 100);
}

// Twenty rounds on one seeded sequence try many placements; each new item must be at least four
// cells from the old head in both x and y.
TEST(RoomLoop, EatingPlacesAnObstacleAndFoodAwayFromTheHeadBands) {
    seedRandom(7);
    for (int round = 0; round < 20; ++round) {
        auto room = emptyRoom();
        auto s = addSnake(*room, "1", 0, {{10, 10}, {9, 10}, {8, 10}}, 1, 0);
        room->Field[10 * 32 + 11] = CELL_FOOD;
        room->tick(T0);
        int obstacles = 0, foods = 0;
        for (int64_t i = 0; i < GRID_CELLS; ++i) {
            int8_t v = room->Field[static_cast<size_t>(i)];
            if (v == CELL_EMPTY) continue;
            (v == CELL_OBSTACLE ? obstacles : foods)++;
            int64_t x = i % 32, y = i / 32;
            // The band is measured from the old head (10, 10).
            EXPECT_TRUE(std::abs(x - 10) >= 4 && std::abs(y - 10) >= 4) << "round " << round << " item at " << x << "," << y;
        }
        // At most one of each is checked rather than exactly one, so a placement that finds no
        // free cell is allowed.
        EXPECT_LE(obstacles, 1) << "round " << round;
        EXPECT_LE(foods, 1) << "round " << round;
    }
}

// The living snake's UpdatedAt is T0, so it does not step in this tick and only keeps the room
// open.
TEST(RoomLoop, OverSnakeKeepsMovingUntilItHitsSomething) {
    auto room = emptyRoom();
    auto alive = addSnake(*room, "1", 0, {{20, 20}, {19, 20}, {18, 20}}, 1, 0, T0);
    auto over = addSnake(*room, "2", 1, {{5, 5}, {4, 5}, {3, 5}}, 1, 0);
    over.player->GameOver = true;
    room->tick(T0);
    // A snake that is already over still steps from 5 to 6 when nothing is in its way.
    EXPECT_EQ(over.player->X, 6);
    EXPECT_FALSE(room->IsClosed);
    (void)alive;
}

// The obstacle sits at (6, 5), directly ahead of the head at (5, 5).
TEST(RoomLoop, ClosesInTheTickAfterTheLastDeath) {
    auto room = emptyRoom();
    auto s = addSnake(*room, "1", 0, {{5, 5}, {4, 5}, {3, 5}}, 1, 0);
    room->Field[5 * 32 + 6] = CELL_OBSTACLE;
    room->tick(T0);
    ASSERT_TRUE(s.player->GameOver);
    EXPECT_FALSE(room->IsClosed) << "the tick of the death still says open";
    ASSERT_EQ(s.conn->messages.size(), 1u);
    EXPECT_NE(s.conn->messages[0].find("\"isClosed\":false}}\n"), std::string::npos);

    // The next tick, one millisecond later, finds no living snake and closes the room.
    room->tick(T0 + 1);
    EXPECT_TRUE(room->IsClosed);
    EXPECT_FALSE(room->isRunning());
    // The closing tick is no update and the last message is 1 ms old: nothing is due.
    EXPECT_EQ(s.conn->messages.size(), 1u);
    // 1002 ms after the last message is more than a second, so the heartbeat is due even though
    // the room is closed.
    room->tick(T0 + 1002);
    ASSERT_EQ(s.conn->messages.size(), 2u) << "a tick of a closed room still broadcasts to those due";
    EXPECT_NE(s.conn->messages[1].find("\"isClosed\":true}}\n"), std::string::npos);
}

// tailAt puts the third cell at (x, y) and lays the second and the head two cells off in the
// orientation's direction: 0 toward smaller y, 1 toward larger y, 2 toward smaller x, 3 toward
// larger x, wrapping at 0 and 31.
TEST(RoomSpawn, TailOrientationsWrapAndMoveAwayFromTheBody) {
    struct Case {
        const char* name;
        int64_t x, y, orientation;
        XY head, second, motion, afterStep;
    };
    const Case cases[] = {
        {"0 around row 1: head on row 31", 7, 1, 0, {7, 31}, {7, 0}, {0, -1}, {7, 30}},
        {"1 around row 30: head on row 0", 7, 30, 1, {7, 0}, {7, 31}, {0, 1}, {7, 1}},
        {"2 around column 1: head on column 31", 1, 7, 2, {31, 7}, {0, 7}, {-1, 0}, {30, 7}},
        {"3 around column 30: head on column 0", 30, 7, 3, {0, 7}, {31, 7}, {1, 0}, {1, 7}},
        {"0 in the middle", 10, 10, 0, {10, 8}, {10, 9}, {0, -1}, {10, 7}},
    };
    for (const Case& c : cases) {
        auto room = emptyRoom();
        std::vector<XY> tail = room->tailAt(c.x, c.y, c.orientation);
        ASSERT_EQ(tail.size(), 3u) << c.name;
        EXPECT_EQ(tail[0].X, c.head.X) << c.name;
        EXPECT_EQ(tail[0].Y, c.head.Y) << c.name;
        EXPECT_EQ(tail[1].X, c.second.X) << c.name;
        EXPECT_EQ(tail[1].Y, c.second.Y) << c.name;
        EXPECT_EQ(tail[2].X, c.x) << c.name;
        EXPECT_EQ(tail[2].Y, c.y) << c.name;
        // The motion is the head's offset from the second cell, across the wrap: for head (7, 31)
        // and second (7, 0) it is (0, -1), so the first step goes to (7, 30).
        XY m = motionAwayFromBody(tail, 32);
        EXPECT_EQ(m.X, c.motion.X) << c.name;
        EXPECT_EQ(m.Y, c.motion.Y) << c.name;
        auto s = addSnake(*room, "1", 0, tail, m.X, m.Y);
        room->tick(T0);
        EXPECT_FALSE(s.player->GameOver) << c.name;
        EXPECT_EQ(s.player->X, c.afterStep.X) << c.name;
        EXPECT_EQ(s.player->Y, c.afterStep.Y) << c.name;
    }
}

// An empty field must yield a tail fifty times in a row; the seed makes the tried positions
// repeatable.
TEST(RoomSpawn, NewPlayerTailNeedsAFree7x7Square) {
    seedRandom(3);
    auto room = emptyRoom();
    for (int round = 0; round < 50; ++round) {
        auto tail = room->GetNewPlayerTail();
        ASSERT_TRUE(tail) << "an empty field always has room";
    }
    // Food every third cell in both directions leaves no free 7 x 7 square.
    for (int64_t y = 0; y < 32; y += 3)
        for (int64_t x = 0; x < 32; x += 3) room->Field[static_cast<size_t>(y * 32 + x)] = CELL_FOOD;
    EXPECT_FALSE(room->GetNewPlayerTail());
}

// There are six colors, 0 to 5; the result lists the unused ones in ascending order and is empty
// once all six are taken.
TEST(RoomSpawn, AvailableColorsAreTheUnusedOnesAscending) {
    auto room = emptyRoom();
    EXPECT_EQ(*room->GetAvailableColors(), (std::vector<int64_t>{0, 1, 2, 3, 4, 5}));
    addSnake(*room, "1", 4, {{1, 1}, {1, 2}, {1, 3}}, 0, -1);
    addSnake(*room, "2", 1, {{5, 1}, {5, 2}, {5, 3}}, 0, -1);
    EXPECT_EQ(*room->GetAvailableColors(), (std::vector<int64_t>{0, 2, 3, 5}));
    // Four more snakes with the same id "x" take the remaining colors; only the color matters
    // here.
    for (int64_t c : {0, 2, 3, 5}) addSnake(*room, "x", c, {{9, 9}, {9, 10}, {9, 11}}, 0, -1);
    EXPECT_FALSE(room->GetAvailableColors());
}

// Every new room must hold between one and four food items and no obstacle, with a size of 32,
// four places and an id of digits only.
TEST(RoomSpawn, NewRoomHasAtMostFourFoodAndNothingElse) {
    seedRandom(11);
    for (int round = 0; round < 20; ++round) {
        auto room = NewRoom();
        int food = 0, other = 0;
        for (int8_t v : room->Field) {
            if (v == CELL_FOOD) ++food;
            else if (v != CELL_EMPTY) ++other;
        }
        EXPECT_GE(food, 1);
        EXPECT_LE(food, 4);
        EXPECT_EQ(other, 0);
        EXPECT_EQ(room->Size, 32);
        EXPECT_EQ(room->MaxPlayers, 4);
        EXPECT_FALSE(room->IsClosed);
        EXPECT_FALSE(room->Id.empty());
        EXPECT_EQ(room->Id.find_first_not_of("0123456789"), std::string::npos);
    }
}

// The items are listed by ascending field index, obstacles as t 1 and food as t 2. Both UpdatedAt
// values are 50 ms back, under either interval, so nobody steps and the bytes show the placed
// state.
TEST(Broadcast, MessageBytesFollowTheWireOrder) {
    auto room = emptyRoom("55");
    room->Field[3] = CELL_OBSTACLE;
    room->Field[40] = CELL_FOOD;
    auto a = addSnake(*room, "101", 2, {{1, 5}, {0, 5}, {31, 5}}, 1, 0, T0 - 50);
    auto b = addSnake(*room, "202", 0, {{9, 9}, {9, 10}, {9, 11}}, 0, -1, T0 - 50);
    b.player->GameOver = true;
    b.player->Speed = 150;
    room->tick(T0);
    const std::string roomPart =
        "{\"id\":\"55\",\"items\":[{\"i\":3,\"t\":1},{\"i\":40,\"t\":2}],\"size\":32,\"players\":["
        "{\"id\":\"101\",\"roomId\":\"55\",\"color\":2,\"speed\":200,\"updatedAt\":999950,\"x\":1,\"y\":5,"
        "\"dx\":1,\"dy\":0,\"tail\":[{\"x\":1,\"y\":5},{\"x\":0,\"y\":5},{\"x\":31,\"y\":5}],\"gameOver\":false},"
        "{\"id\":\"202\",\"roomId\":\"55\",\"color\":0,\"speed\":150,\"updatedAt\":999950,\"x\":9,\"y\":9,"
        "\"dx\":0,\"dy\":-1,\"tail\":[{\"x\":9,\"y\":9},{\"x\":9,\"y\":10},{\"x\":9,\"y\":11}],\"gameOver\":true}"
        "],\"maxPlayers\":4,\"isClosed\":false}";
    // Neither player had been sent anything before, so both are due in this tick, as the
    // failed-write test also relies on.
    ASSERT_EQ(a.conn->messages.size(), 1u);
    ASSERT_EQ(b.conn->messages.size(), 1u);
    // The two messages share the room part and differ only in playerId; now is the tick time.
    EXPECT_EQ(a.conn->messages[0], "{\"playerId\":\"101\",\"now\":1000000,\"room\":" + roomPart + "}\n");
    EXPECT_EQ(b.conn->messages[0], "{\"playerId\":\"202\",\"now\":1000000,\"room\":" + roomPart + "}\n");
}

// Even with no items, the array is written as empty brackets rather than being left out.
TEST(Broadcast, EmptyFieldGivesAnEmptyItemsArray) {
    auto room = emptyRoom();
    auto s = addSnake(*room, "1", 0, {{10, 10}, {9, 10}, {8, 10}}, 1, 0, T0);
    room->tick(T0);
    ASSERT_EQ(s.conn->messages.size(), 1u);
    EXPECT_NE(s.conn->messages[0].find("\"items\":[],"), std::string::npos);
}

// Two snakes far apart, both moving right: a with its head at (10, 10), last
// stepped at aStep, and b at (20, 20), last stepped at bStep.
struct TwoSnakes {
    std::shared_ptr<Room> room = emptyRoom();
    testing::Placed a, b;
};

// Snake a is added first, so every tick handles it before b.
TwoSnakes twoSnakes(int64_t aStep, int64_t bStep) {
    TwoSnakes t;
    t.a = addSnake(*t.room, "1", 0, {{10, 10}, {9, 10}, {8, 10}}, 1, 0, aStep);
    t.b = addSnake(*t.room, "2", 1, {{20, 20}, {19, 20}, {18, 20}}, 1, 0, bStep);
    return t;
}

// One tick of a timeline of the two: a's pending turn before it (0: none), and
// how many messages each has had after it.
struct Tick {
    const char* name;
    int64_t at;
    int64_t turnOfA;
    size_t wantA, wantB;
};

// The turn is set before the tick and the expected counts are totals so far, not per tick.
template <size_t N>
void playTicks(TwoSnakes& t, const Tick (&ticks)[N]) {
    // Each tick's checks are labelled with its name so a failure points at the step of the
    // timeline.
    for (const Tick& k : ticks) {
        if (k.turnOfA != 0) t.a.player->LastInput.Direction = k.turnOfA;
        t.room->tick(k.at);
        EXPECT_EQ(t.a.conn->messages.size(), k.wantA) << k.name;
        EXPECT_EQ(t.b.conn->messages.size(), k.wantB) << k.name;
    }
}

// UpdatedAt far in the future keeps both snakes from stepping, so only heartbeats and turns can
// send anything.
TEST(Broadcast, MessagesAreDueOnUpdatesOrAfterMoreThanASecond) {
    // Neither steps in these ticks.
    TwoSnakes t = twoSnakes(T0 + 10'000, T0 + 10'000);
    t.a.player->LastSendAt = T0;
    t.b.player->LastSendAt = T0 - 500;
    // A heartbeat needs strictly more than 1000 ms since the last message. b starts 500 ms behind
    // a, so b is due at T0 + 501 and a only at T0 + 1001.
    const Tick steps[] = {
        {"nothing due", T0 + 400, 0, 0, 0},
        {"b's last message is 1001 ms old", T0 + 501, 0, 0, 1},
        {"a's is exactly 1000 ms old: not due", T0 + 1000, 0, 0, 1},
        {"a's is 1001 ms old", T0 + 1001, 0, 1, 1},
        {"a turns: everybody gets one", T0 + 1100, 3, 2, 2},
        {"a reversal is no update", T0 + 1200, 1, 2, 2},
    };
    playTicks(t, steps);
}

// Both LastSendAt values are T0 + 900, so no heartbeat is due before T0 + 1901 and every message
// here comes from a turn.
TEST(Broadcast, StepsAfterATurnSendNothing) {
    // a steps at T0 + 200, 400, ...; b at T0 + 100, 300, ...; nobody's heartbeat is due.
    TwoSnakes t = twoSnakes(T0, T0 - 100);
    t.a.player->LastSendAt = t.b.player->LastSendAt = T0 + 900;
    // At T0 + 450 a moves down, so up is a reversal; at T0 + 800 a steps and turns right in the
    // same tick, and that single tick broadcasts once.
    const Tick steps[] = {
        {"a turns between two steps: everybody gets one", T0 + 50, 3, 1, 1},
        {"b's step after a's turn", T0 + 100, 0, 1, 1},
        {"a's first step after its turn", T0 + 200, 0, 1, 1},
        {"a's next step", T0 + 400, 0, 1, 1},
        {"a reversal is no turn", T0 + 450, 1, 1, 1},
        {"a turn in the tick of a step: that tick tells everybody", T0 + 800, 2, 2, 2},
        {"and the step after it", T0 + 1000, 0, 2, 2},
    };
    playTicks(t, steps);
}

// A turn is taken only if the snake has stepped since the last turn it took; a later turn replaces
// the waiting one.
TEST(RoomLoop, ATurnWaitsUntilTheSnakeHasSteppedSinceTheLastOne) {
    // a moves right from (10, 10) and steps at T0 + 200, 400, ...
    TwoSnakes t = twoSnakes(T0, T0 + 10'000);
    Player& a = *t.a.player;
    struct Row {
        const char* name;
        int64_t at, turn;  // a's message before the tick (0: none)
        XY head, motion;
        int64_t pending;   // the turn still waiting after the tick
        size_t broadcasts;  // b's messages so far
    };
    // Left at T0 + 53 waits because up has not been stepped yet; right replaces it at T0 + 120;
    // after the step at T0 + 200 it is taken at T0 + 201, the first tick after the step.
    const Row rows[] = {
        {"up is taken at once", T0 + 50, 1, {10, 10}, {0, -1}, 0, 1},
        {"left 3 ms later waits: the snake has not gone up yet", T0 + 53, 4, {10, 10}, {0, -1}, 4, 1},
        {"and is replaced by a later turn", T0 + 120, 2, {10, 10}, {0, -1}, 2, 1},
        {"the step goes up; the turn waits for the next tick", T0 + 200, 0, {10, 9}, {0, -1}, 2, 1},
        {"then it is taken", T0 + 201, 0, {10, 9}, {1, 0}, 0, 2},
        {"the snake goes right, off its neck", T0 + 400, 0, {11, 9}, {1, 0}, 0, 2},
        {"a refused reversal is no turn to wait for", T0 + 401, 4, {11, 9}, {1, 0}, 0, 2},
        {"so the next turn is taken at once", T0 + 402, 3, {11, 9}, {0, 1}, 0, 3},
    };
    for (const Row& r : rows) {
        if (r.turn != 0) a.LastInput.Direction = r.turn;
        t.room->tick(r.at);
        EXPECT_FALSE(a.GameOver) << r.name;
        EXPECT_EQ(a.X, r.head.X) << r.name;
        EXPECT_EQ(a.Y, r.head.Y) << r.name;
        EXPECT_EQ(a.Dx, r.motion.X) << r.name;
        EXPECT_EQ(a.Dy, r.motion.Y) << r.name;
        EXPECT_EQ(a.LastInput.Direction, r.pending) << r.name;
        EXPECT_EQ(t.b.conn->messages.size(), r.broadcasts) << r.name;
        // The tick that keeps a turn waiting sets the room's next due time to one millisecond
        // later rather than to the next step.
        if (r.at == T0 + 200) {
            EXPECT_EQ(t.room->schedulerSlot.nextDueAt.load(), T0 + 201) << "the waiting turn asks for the next tick";
        }
    }
}

// The ticks run from T0 + 1 to T0 + 167, six per millisecond, all before a's step at T0 + 200, and
// LastSendAt of T0 keeps heartbeats away.
TEST(Broadcast, AThousandTurnsInsideOneStepAreOneBroadcast) {
    // a steps at T0 + 200; its client alternates up and left six times a millisecond.
    TwoSnakes t = twoSnakes(T0, T0 + 10'000);
    t.a.player->LastSendAt = t.b.player->LastSendAt = T0;
    for (int i = 0; i < 1000; ++i) {
        // Index 999 is odd, so the last turn left waiting is 4, left, which the step up has made a
        // legal turn.
        t.a.player->LastInput.Direction = i % 2 == 0 ? 1 : 4;
        t.room->tick(T0 + 1 + i / 6);
    }
    EXPECT_EQ(t.b.conn->messages.size(), 1u) << "the first turn alone is taken before the step";
    EXPECT_EQ(t.a.player->Dy, -1);
    t.room->tick(T0 + 200);
    t.room->tick(T0 + 201);
    // The waiting left turn is taken at T0 + 201 and broadcast once, so a thousand inputs make two
    // messages.
    EXPECT_EQ(t.b.conn->messages.size(), 2u) << "after the step, the latest turn";
    EXPECT_EQ(t.a.player->Dx, -1);
    EXPECT_FALSE(t.a.player->GameOver);
}

TEST(Broadcast, FailedWriteDropsThePlayerAtTheNextTick) {
    TwoSnakes t = twoSnakes(T0 + 10'000, T0 + 10'000);
    // The binding names refer into t, so the changes below act on the placed snakes.
    auto& [room, a, b] = t;
    b.conn->fail = true;

    // The failed send clears b's connection in the same tick, but b stays in the room until the
    // next one.
    room->tick(T0);  // both due (never sent): b's write fails
    EXPECT_EQ(b.player->connection, nullptr);
    ASSERT_EQ(room->Players.size(), 2u) << "dropped only at the next tick";

    // Down is a turn from right, an update that makes every remaining player due.
    a.player->LastInput.Direction = 3;  // so that the next tick sends to a
    room->tick(T0 + 1);
    ASSERT_EQ(room->Players.size(), 1u);
    EXPECT_EQ(room->Players[0]->Id, "1");
    ASSERT_EQ(a.conn->messages.size(), 2u);
    EXPECT_NE(a.conn->messages[1].find("\"id\":\"2\""), std::string::npos)
        << "the dropping tick still lists the dropped player";
    EXPECT_FALSE(room->IsClosed);

    a.conn->fail = true;
    a.player->LastSendAt = 0;  // due again
    // The first of these ticks clears a's connection after its failed send; the second removes a,
    // leaving no player and closing the room.
    room->tick(T0 + 2);
    room->tick(T0 + 3);
    EXPECT_TRUE(room->Players.empty());
    EXPECT_TRUE(room->IsClosed) << "dropping the last player closes the room";
}

// None of the three steps in this tick; only waiting is due for a heartbeat.
TEST(Broadcast, TickThatDropsAPlayerStillListsItToALaterDuePlayer) {
    auto room = emptyRoom();
    auto gone = addSnake(*room, "1", 0, {{5, 5}, {4, 5}, {3, 5}}, 1, 0, T0 + 10'000);
    auto recent = addSnake(*room, "2", 1, {{15, 15}, {14, 15}, {13, 15}}, 1, 0, T0 + 10'000);
    auto waiting = addSnake(*room, "3", 2, {{25, 25}, {24, 25}, {23, 25}}, 1, 0, T0 + 10'000);
    // A player without a connection is removed in this tick, yet the message built in the same
    // tick still includes it.
    gone.player->connection.reset();           // its write failed in an earlier tick
    recent.player->LastSendAt = T0 - 500;      // not due
    waiting.player->LastSendAt = T0 - 2'000;  // due: over a second ago

    room->tick(T0);
    EXPECT_TRUE(recent.conn->messages.empty());
    ASSERT_EQ(waiting.conn->messages.size(), 1u);
    for (const char* id : {"\"id\":\"1\"", "\"id\":\"2\"", "\"id\":\"3\""})
        EXPECT_NE(waiting.conn->messages[0].find(id), std::string::npos) << id;
    // Removal keeps the order of the remaining players.
    ASSERT_EQ(room->Players.size(), 2u);
    EXPECT_EQ(room->Players[0]->Id, "2");
    EXPECT_EQ(room->Players[1]->Id, "3");
}

}  // namespace
}  // namespace wendle
