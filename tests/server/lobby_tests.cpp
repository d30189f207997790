// Joining rooms through the lobby, without sockets; the scheduler runs for real.
#include <gtest/gtest.h>

#include <chrono>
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

}  // namespace
}  // namespace wendle
