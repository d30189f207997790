// The wire copies of a room's state: what one state message carries. Built by the
// broadcast under the room's lock; they own their data (tails included) so that a
// message never shares anything the room loop changes later.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/player.h"

namespace wendle {

// One non-empty cell as sent: "i" = row * size + column, "t" = 1 obstacle or 2 food.
struct RoomItem {
    int64_t Index = 0;
    int64_t Type = 0;
};

// The first eleven fields of a player, in wire order.
struct WsDataPlayer {
    std::string Id;
    std::string RoomId;
    int64_t Color = 0;
    int64_t Speed = 0;
    int64_t UpdatedAt = 0;
    int64_t X = 0, Y = 0;
    int64_t Dx = 0, Dy = 0;
    std::vector<XY> Tail;
    bool GameOver = false;
};

struct WsDataRoom {
    std::string Id;
    std::vector<RoomItem> Items;
    int64_t Size = 0;
    std::vector<WsDataPlayer> Players;
    int64_t MaxPlayers = 0;
    bool IsClosed = false;
};

// One state message: written to player PlayerId, for the tick at Now (ms since the
// epoch); its room part, the same for every message of one tick, is encoded once.
struct WsData {
    std::string PlayerId;
    int64_t Now = 0;
};

}  // namespace wendle
