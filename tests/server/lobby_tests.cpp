// Joining rooms through the lobby, without sockets; the scheduler runs for real.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>

#include "src/lobby.h"
#include "src/log.h"
#include "src/random.h"
#include "tests/server/room_fixture.h"

namespace wendle {
namespace {

std::shared_ptr<Player> newPlayer(const std::string& id) {
    auto p = std::make_shared<Player>();
    p->Id = id;
    p->connection = std::make_shared<testing::RecordingConnection>();
    return p;
}

class LobbyTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogSink([this](std::string_view line) {
            std::lock_guard lock(logLock);
            log.emplace_back(line);
        });
        seedRandom(99);
    }
    void TearDown() override { setLogSink(nullptr); }
    bool logged(const std::string& line) {
        std::lock_guard lock(logLock);
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    std::mutex logLock;
    std::vector<std::string> log;
};

TEST_F(LobbyTest, FiveJoinsFillOneRoomThenOpenAnother) {
    Lobby lobby;
    std::vector<std::shared_ptr<Room>> joined;
    for (int i = 0; i < 5; ++i) joined.push_back(lobby.join(newPlayer(std::to_string(i))));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(joined[static_cast<size_t>(i)], joined[0]) << "player " << i;
    EXPECT_NE(joined[4], joined[0]);

    std::lock_guard lock(joined[0]->Lock);
    std::set<int64_t> colors;
    for (const auto& p : joined[0]->Players) {
        EXPECT_EQ(p->RoomId, joined[0]->Id);
        EXPECT_EQ(p->Tail.size(), 3u);
        EXPECT_EQ(std::abs(p->Dx) + std::abs(p->Dy), 1) << "exactly one motion component";
        colors.insert(p->Color);
    }
    EXPECT_EQ(colors.size(), 4u) << "colours are unique in a room";
    EXPECT_TRUE(logged("Room started " + joined[0]->Id));
}

TEST_F(LobbyTest, ClosedFullAndOldRoomsAreSkipped) {
    struct Case {
        const char* name;
        void (*spoil)(Room&);
    };
    const Case cases[] = {
        {"closed", [](Room& r) { r.IsClosed = true; }},
        {"older than 300 s", [](Room& r) { r.CreatedAt -= std::chrono::seconds(301); }},
        {"no free colour", [](Room& r) {
             for (auto& p : r.Players) p->Color = 0;
             r.MaxPlayers = 10;
             for (int64_t c = 1; c < 6; ++c) testing::addSnake(r, "c", c, {{0, 0}, {0, 1}, {0, 2}}, 0, -1, INT64_MAX / 2);
         }},
    };
    for (const Case& c : cases) {
        Lobby lobby;
        auto first = lobby.join(newPlayer("a"));
        {
            std::lock_guard lock(first->Lock);
            c.spoil(*first);
        }
        auto second = lobby.join(newPlayer("b"));
        EXPECT_NE(second, first) << c.name;
    }
}

TEST_F(LobbyTest, RoomLoopEndsAndLeavesTheListWhenItsPlayersAreOver) {
    Lobby lobby;
    auto player = newPlayer("a");
    auto room = lobby.join(player);
    ASSERT_TRUE(room);
    lobby.markOver(room, *player);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!logged("Room finished " + room->Id) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(logged("Room finished " + room->Id));
    EXPECT_TRUE(lobby.roomsSnapshot().empty());
    std::lock_guard lock(room->Lock);
    EXPECT_TRUE(room->IsClosed);
}

TEST_F(LobbyTest, StoredTurnIsAppliedByTheNextTick) {
    Lobby lobby;
    auto player = newPlayer("a");
    auto room = lobby.join(player);
    int64_t wantDx, wantDy, direction;
    {
        std::lock_guard lock(room->Lock);
        // A turn across the motion: up when moving sideways, right otherwise.
        direction = player->Dx != 0 ? 1 : 2;
        wantDx = player->Dx != 0 ? 0 : 1;
        wantDy = player->Dx != 0 ? -1 : 0;
    }
    lobby.storeInput(room, *player, PlayerInput{direction});
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        {
            std::lock_guard lock(room->Lock);
            if (player->LastInput.Direction == 0) {
                EXPECT_EQ(player->Dx, wantDx);
                EXPECT_EQ(player->Dy, wantDy);
                break;
            }
        }
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the turn was never taken";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Polls `done` until it holds; false after ten seconds (a hang, not a slow run).
template <class Pred>
bool eventually(Pred done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Records whether each message was sent inside ticks, where a real connection
// keeps it for the hand-over that follows them.
class TickAwareConnection : public testing::RecordingConnection {
public:
    bool send(std::string message, std::string& error) override {
        sentInsideTicks.push_back(insideTicks());
        return RecordingConnection::send(std::move(message), error);
    }
    std::vector<bool> sentInsideTicks;
};

// The thread that stores a turn ticks the room itself: with the scheduler's threads
// stopped, the turn is taken and sent to every player of the room before storeInput
// returns, and the pass hook hands the messages over from that same thread.
TEST_F(LobbyTest, TurnIsSentByTheThreadThatStoresIt) {
    Lobby lobby;
    std::atomic<int> hooksHere{0};
    const auto here = std::this_thread::get_id();
    lobby.scheduler().setAfterPass([&] {
        if (std::this_thread::get_id() == here) ++hooksHere;
    });
    std::vector<std::shared_ptr<Player>> players;
    std::vector<std::shared_ptr<TickAwareConnection>> conns;
    std::shared_ptr<Room> room;
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_shared<Player>();
        p->Id = std::to_string(i + 1);
        conns.push_back(std::make_shared<TickAwareConnection>());
        p->connection = conns.back();
        room = lobby.join(p);
        players.push_back(p);
    }
    ASSERT_EQ(room, lobby.roomsSnapshot().at(0));
    // Each has had its first message from a scheduler thread; then the threads stop.
    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(room->Lock);
        return room->schedulerSlot.lastTickAt != 0 && !room->schedulerSlot.wakeRequested;
    }));
    lobby.scheduler().stop();
    size_t before[2];
    for (size_t i = 0; i < 2; ++i) {
        std::lock_guard lock(players[i]->Lock);
        before[i] = conns[i]->messages.size();
    }
    int64_t direction;
    std::string want, motion;
    {
        std::lock_guard lock(room->Lock);
        // A turn across the motion: up when moving sideways, right otherwise.
        direction = players[0]->Dx != 0 ? 1 : 2;
        motion = players[0]->Dx != 0 ? "\"dx\":0,\"dy\":-1" : "\"dx\":1,\"dy\":0";
        want = "{\"id\":\"1\",\"roomId\":\"" + room->Id + "\"";
    }
    const int hooksBefore = hooksHere;
    lobby.storeInput(room, *players[0], PlayerInput{direction});

    EXPECT_EQ(hooksHere, hooksBefore + 1) << "the hand-over ran here, after the tick";
    {
        std::lock_guard roomLock(room->Lock);
        EXPECT_EQ(players[0]->LastInput.Direction, 0) << "the turn was taken";
        for (size_t i = 0; i < 2; ++i) {
            std::lock_guard lock(players[i]->Lock);
            ASSERT_EQ(conns[i]->messages.size(), before[i] + 1) << "player " << i + 1;
            const std::string& m = conns[i]->messages.back();
            const size_t at = m.find(want);
            ASSERT_NE(at, std::string::npos) << m;
            EXPECT_EQ(m.find("\"dx\"", at), m.find(motion, at)) << "player " << i + 1 << " sees the turn: " << m;
            EXPECT_TRUE(conns[i]->sentInsideTicks.back()) << "kept for the hand-over, not written under the locks";
        }
    }

    // Until the snake has stepped, further turns are only stored: a client that
    // floods them costs no tick, no hand-over and no message for each.
    // Both across the new motion, one way and the other.
    const int64_t one = direction == 1 ? 2 : 1, other = direction == 1 ? 4 : 3;
    for (int i = 0; i < 1000; ++i) lobby.storeInput(room, *players[0], PlayerInput{i % 2 ? one : other});
    EXPECT_EQ(hooksHere, hooksBefore + 1) << "no tick ran for the turns that wait";
    std::lock_guard roomLock(room->Lock);
    EXPECT_EQ(players[0]->LastInput.Direction, one) << "the latest waits for the step";
    for (size_t i = 0; i < 2; ++i) {
        std::lock_guard lock(players[i]->Lock);
        EXPECT_EQ(conns[i]->messages.size(), before[i] + 1) << "player " << i + 1;
    }
}

size_t playerCount(Room& room) {
    std::lock_guard lock(room.Lock);
    return room.Players.size();
}

// Turns the player across its motion and waits until a message to it shows the turn.
::testing::AssertionResult turnIsSent(Lobby& lobby, const std::shared_ptr<Room>& room,
                                      const std::shared_ptr<Player>& player) {
    auto conn = std::static_pointer_cast<testing::RecordingConnection>(player->connection);
    int64_t direction;
    std::string want;
    {
        std::lock_guard lock(room->Lock);
        direction = player->Dx != 0 ? 1 : 2;
        want = player->Dx != 0 ? "\"dx\":0,\"dy\":-1" : "\"dx\":1,\"dy\":0";
    }
    size_t before;
    {
        std::lock_guard lock(player->Lock);
        before = conn->messages.size();
    }
    const std::string marker = "{\"id\":\"" + player->Id + "\"";
    lobby.storeInput(room, *player, PlayerInput{direction});
    bool seen = eventually([&] {
        std::lock_guard lock(player->Lock);
        for (size_t i = before; i < conn->messages.size(); ++i) {
            const std::string& m = conn->messages[i];
            size_t at = m.find(marker, m.find("\"players\""));
            if (at != std::string::npos && m.find(want, at) == m.find("\"dx\"", at)) return true;
        }
        return false;
    });
    if (!seen) return ::testing::AssertionFailure() << "no message showed the turn of player " << player->Id;
    return ::testing::AssertionSuccess();
}

// Player 0's connection breaks: the next message to it fails and it is dropped
// from `room`, which then takes joins again.
::testing::AssertionResult dropFirstPlayer(Lobby& lobby, const std::shared_ptr<Room>& room,
                                           const std::vector<std::shared_ptr<Player>>& players) {
    {
        std::lock_guard lock(players[0]->Lock);
        std::static_pointer_cast<testing::RecordingConnection>(players[0]->connection)->fail = true;
    }
    if (auto sent = turnIsSent(lobby, room, players[1]); !sent) return sent;
    if (!eventually([&] { return playerCount(*room) == 3; })) return ::testing::AssertionFailure() << "not dropped";
    // The drop may have been ticked on this thread (the turn's tick): the room's
    // freed space reaches the lobby with the scheduler pass that ticks it next, at
    // that pass's end.
    if (!eventually([&] {
            std::lock_guard lock(room->Lock);
            return !room->schedulerSlot.spaceFreed;
        }))
        return ::testing::AssertionFailure() << "no pass took the freed space";
    const uint64_t passes = lobby.scheduler().readFigures(false).passes;
    if (!eventually([&] { return lobby.scheduler().readFigures(false).passes >= passes + 2; }))
        return ::testing::AssertionFailure() << "the passes stopped";
    return ::testing::AssertionSuccess();
}

TEST_F(LobbyTest, FullRoomTakesJoinsAgainOnceAPlayerIsDropped) {
    Lobby lobby;
    std::vector<std::shared_ptr<Player>> players;
    std::vector<std::shared_ptr<Room>> rooms;
    for (int i = 0; i < 8; ++i) {
        players.push_back(newPlayer(std::to_string(i)));
        rooms.push_back(lobby.join(players.back()));
    }
    const auto first = rooms[0], second = rooms[4];
    for (int i = 0; i < 8; ++i) ASSERT_EQ(rooms[static_cast<size_t>(i)], i < 4 ? first : second) << "player " << i;

    ASSERT_TRUE(dropFirstPlayer(lobby, first, players));

    auto newcomer = newPlayer("8");
    EXPECT_EQ(lobby.join(newcomer), first) << "the only room with space";
    EXPECT_EQ(lobby.roomsSnapshot().size(), 2u);
}

// A join holds the room list: it passes over a room whose lock another thread holds
// (a network thread ticking a turn there may be preempted) and joins another, and
// waits for a held room only when no other room takes the player.
TEST_F(LobbyTest, AJoinPassesOverARoomWhoseLockIsTakenAndWaitsOnlyWhenNoOtherTakesThePlayer) {
    Lobby lobby;
    std::vector<std::shared_ptr<Player>> players;
    std::vector<std::shared_ptr<Room>> rooms;
    for (int i = 0; i < 5; ++i) {
        players.push_back(newPlayer(std::to_string(i)));
        rooms.push_back(lobby.join(players.back()));
    }
    const auto first = rooms[0], second = rooms[4];
    ASSERT_NE(first, second);
    ASSERT_TRUE(dropFirstPlayer(lobby, first, players)) << "both rooms take joins then";

    {
        std::unique_lock held(first->Lock);
        auto joined = std::async(std::launch::async, [&] { return lobby.join(newPlayer("a")); });
        ASSERT_EQ(joined.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "waited for the held room";
        EXPECT_EQ(joined.get(), second);
    }
    {
        std::unique_lock heldFirst(first->Lock), heldSecond(second->Lock);
        auto joined = std::async(std::launch::async, [&] { return lobby.join(newPlayer("b")); });
        EXPECT_EQ(joined.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
            << "joined elsewhere while both rooms with space were held";
        heldSecond.unlock();
        heldFirst.unlock();
        const auto room = joined.get();
        EXPECT_TRUE(room == first || room == second);
    }
    EXPECT_EQ(lobby.roomsSnapshot().size(), 2u) << "no room opened while two had space";
}

// A room's ticks and messages go on while other rooms are created, filled, closed
// and joined, even while a join waits inside for a room's lock (holding the rooms
// list): neither a room's loop nor a turn needs the list, and a tick thread does
// not wait for one room's lock while others are due. Not timed; a room held up
// shows as a wait that never ends.
TEST_F(LobbyTest, RoomPlaysOnWhileOtherRoomsComeAndGo) {
    Lobby lobby;
    std::vector<std::shared_ptr<Player>> inA;
    std::shared_ptr<Room> a;
    for (int i = 0; i < 4; ++i) {
        inA.push_back(newPlayer("a" + std::to_string(i)));
        auto room = lobby.join(inA.back());
        if (!a) a = room;
        ASSERT_EQ(room, a) << "four players fill the first room";
    }
    for (int round = 0; round < 3; ++round) {
        const std::string r = std::to_string(round);
        // D: a new full room that will close; C: a new room with space.
        std::vector<std::shared_ptr<Player>> inD;
        std::shared_ptr<Room> d;
        for (int i = 0; i < 4; ++i) {
            inD.push_back(newPlayer("d" + r + std::to_string(i)));
            auto room = lobby.join(inD.back());
            if (!d) d = room;
            ASSERT_EQ(room, d) << "round " << round;
        }
        auto c0 = newPlayer("c" + r);
        auto c = lobby.join(c0);
        ASSERT_NE(c, d);
        ASSERT_NE(c, a);
        ASSERT_TRUE(turnIsSent(lobby, a, inA[static_cast<size_t>(round)])) << "round " << round;

        // A join that waits for C's lock, holding the rooms list meanwhile.
        std::shared_ptr<Room> joinedC;
        std::unique_lock holdC(c->Lock);
        auto c1 = newPlayer("c" + r + "b");
        std::thread joining([&] { joinedC = lobby.join(c1); });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // likely inside by now; the checks hold either way

        for (auto& p : inD) lobby.markOver(d, *p);
        EXPECT_TRUE(eventually([&] { return logged("Room finished " + d->Id); })) << "round " << round;
        EXPECT_TRUE(turnIsSent(lobby, a, inA[static_cast<size_t>(round + 1)])) << "round " << round;

        holdC.unlock();
        joining.join();
        EXPECT_EQ(joinedC, c) << "round " << round;
        auto live = lobby.roomsSnapshot();
        EXPECT_EQ(std::count(live.begin(), live.end(), d), 0) << "round " << round << ": the closed room is gone";
        EXPECT_EQ(std::count(live.begin(), live.end(), a), 1) << "round " << round;
        lobby.markOver(c, *c0);
        lobby.markOver(c, *c1);
        EXPECT_TRUE(eventually([&] { return logged("Room finished " + c->Id); })) << "round " << round;
    }
}

}  // namespace
}  // namespace wendle
