// A room of up to four snakes on a 32 x 32 grid that wraps at its edges: making a
// room, placing items and new snakes, one tick of the room loop, and the state
// broadcast that ends each tick. Every method runs with the room's Lock held.
#pragma once

#include <array>
#include <cstddef>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "src/player.h"

namespace wendle {

using Clock = std::chrono::steady_clock;

// The cells' values in the field and the drawable field, the drawable field's
// snake cells being CELL_SNAKE + the snake's colour. Plain numbers rather than an
// enumeration: a snake cell is a sum, and an item goes to the wire as its number.
constexpr int8_t CELL_EMPTY = 0;
constexpr int8_t CELL_OBSTACLE = 1;
constexpr int8_t CELL_FOOD = 2;
constexpr int8_t CELL_SNAKE = 3;

constexpr int64_t GRID_SIZE = 32;
constexpr int64_t GRID_CELLS = GRID_SIZE * GRID_SIZE;

// 0 empty, 1 obstacle, 2 food, 3 + colour a snake cell. Bytes, not 64-bit integers:
// a room's fields are its largest data and there can be thousands of rooms.
using FieldCells = std::array<int8_t, GRID_CELLS>;

// One non-empty cell as sent: "i" = row * size + column, "t" = 1 obstacle or 2 food.
struct RoomItem {
    int64_t Index = 0;
    int64_t Type = 0;
};

class Room {
public:
    std::string Id;
    FieldCells Field{};               // index row * Size + column
    std::vector<RoomItem> Items;      // the non-empty cells, rebuilt when a tick sends
    int64_t Size = GRID_SIZE;
    std::vector<std::shared_ptr<Player>> Players;  // joining order, over ones included
    int64_t MaxPlayers = 4;
    bool IsClosed = false;
    Clock::time_point CreatedAt;      // joins only while younger than 300 s
    std::mutex Lock;

    // The scheduler's slot (src/scheduler.h): how the room is woken and when it
    // falls due.
    struct SchedulerSlot {
        // Set by anything that changes what the next tick would do (a stored turn,
        // a player over or gone, a join), so that the scheduler ticks the room at once.
        std::atomic<bool> wakeRequested{true};
        // While the room waits in its scheduler thread's list of woken rooms: the
        // next one in that list, and the room itself, kept alive by the list.
        // Written by the waker that set wakeRequested, read by the thread that
        // takes the list.
        Room* wakeNext = nullptr;
        std::shared_ptr<Room> wakeSelf;
        // The earliest tick time (ms) at which a tick that nobody woke can change
        // anything: a step or a message falling due. Written at the end of each tick.
        std::atomic<int64_t> nextDueAt{0};
        // Set (under Lock) by a broadcast that dropped players from a room still
        // open: a room that was full may take joins again. The scheduler hands it on.
        bool spaceFreed = false;
        // The tick time (ms) of the room's last tick, guarded by Lock: a tick never
        // runs at an older time, whichever thread runs it.
        int64_t lastTickAt = 0;
        // The scheduler's own bookkeeping, touched only by the room's scheduler
        // thread (shard set once at start).
        std::atomic<int> shard{-1};
        int64_t scheduledDue = -1;
        bool inPass = false;
        bool loopEnded = false;
    };
    // The lobby's slot (src/lobby.h), guarded by its roomsLock: the room's place in
    // the list of live rooms and in the list of rooms that may take a join (-1: none).
    struct LobbySlot {
        std::ptrdiff_t liveAt = -1;
        std::ptrdiff_t openAt = -1;
    };
    SchedulerSlot schedulerSlot;
    LobbySlot lobbySlot;

    // The field with every snake cell overwritten by 3 + its colour.
    FieldCells GetDrawableField() const;
    // Places `item` (1 or 2) at a random free cell away from every head's row and
    // column band; false when 32 attempts found none (nothing placed).
    bool MakeNewItem(int64_t item);
    // A 3-cell tail, head first, at a random free 7 x 7 square, or none after 32 tries.
    std::optional<std::vector<XY>> GetNewPlayerTail() const;
    // The 3-cell tail, head first, of orientation 0 (head above), 1 (below), 2 (left)
    // or 3 (right) of the cell (x, y), every coordinate wrapped.
    std::vector<XY> tailAt(int64_t x, int64_t y, int64_t orientation) const;
    // The colours 0 to 5 that no player holds, ascending; none when all are taken.
    std::optional<std::vector<int64_t>> GetAvailableColors() const;
    void UpdateItems();
    // The broadcast at the end of a tick at currTime (ms since the epoch).
    void SendData(int64_t currTime);

    // One pass of the room loop at currTime: pending turns, steps, food,
    // collisions, closing, then SendData.
    void tick(int64_t currTime);
    // The loop's condition: not closed and at least one player.
    bool isRunning() const { return !IsClosed && !Players.empty(); }
};

// The motion of a fresh tail: from its second cell to its head by the shorter way
// across the wrapping grid, that is away from the body.
XY motionAwayFromBody(const std::vector<XY>& tail, int64_t size);

// A new room with its first food, not yet in any list.
std::shared_ptr<Room> NewRoom();

}  // namespace wendle
