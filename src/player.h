// The records of one snake player: a cell, a client's turn request and the player
// itself. Plain data: the room (room.h) and the connection (ws_connection.cpp)
// act on it under the locks described at each field.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace wendle {

class Connection;

// A cell of the 32 x 32 grid.
struct XY {
    int64_t X = 0;  // column, 0 to 31
    int64_t Y = 0;  // row, 0 to 31
};

// A client's message, and the pending turn of a player.
// Direction: 0 no turn, 1 up, 2 right, 3 down, 4 left; any other value is
// cleared without a turn.
struct PlayerInput {
    int64_t Direction = 0;
};

struct Player {
    // Guarded by the room's lock (the game fields).
    std::string Id;
    std::string RoomId;         // empty before joining
    int64_t Color = -1;         // 0 to 5, unique in the room; -1 before joining
    int64_t Speed = 200;        // ms between two steps
    int64_t UpdatedAt = 0;      // ms since the Unix epoch of the last step
    int64_t X = 0, Y = 0;       // the head cell
    int64_t Dx = 0, Dy = 0;     // motion per step; exactly one is non-zero once joined
    std::vector<XY> Tail;       // every cell of the snake, head first
    bool GameOver = false;
    bool IsLastTimeUpdated = false;  // this tick the player turned, ate or collided
    bool TurnAwaitsStep = false;     // the snake turned and has not stepped since
    PlayerInput LastInput;           // the pending turn, taken by the next tick that finds
                                     // the snake stepped since its last turn

    // Guarded by Lock (the player's own lock, taken after the room's).
    std::shared_ptr<Connection> connection;  // none after a failed write
    int64_t LastSendAt = 0;                  // tick time of the last message sent
    std::mutex Lock;
};

}  // namespace wendle
