// The list of live rooms and joining: a new player goes into an open room chosen at
// random, or into a new room whose loop is then started. Also the connection's two
// other steps on its room: storing a decoded turn and marking the player over.
// Locks are always taken in the order roomsLock, a room's Lock, a player's Lock.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "src/player.h"
#include "src/room.h"
#include "src/scheduler.h"

namespace wendle {

// The benchmark's figures of joining.
struct LobbyFigures {
    uint64_t joins = 0;
    uint64_t roomsExamined = 0;  // rooms whose lock a join took
    TimeHistogram joinHold;      // how long each join held roomsLock
};

class Lobby {
public:
    // schedulerThreads: how many threads tick the rooms; realTimeTicks: they ask
    // for real-time priority.
    explicit Lobby(unsigned schedulerThreads = 1, bool realTimeTicks = false);

    // Joins the player (its Id and connection already set). Returns its room, or
    // none when a new room found no spot for the snake: that room is taken out
    // again and no room without a loop stays listed.
    std::shared_ptr<Room> join(const std::shared_ptr<Player>& player, Clock::time_point now = Clock::now());
    // Stores a decoded turn as the player's pending input and runs the room's next
    // tick at once on this thread (RoomScheduler::tickNow), unless the snake has not
    // stepped since its last turn: the tick of that step then has the turn taken.
    void storeInput(const std::shared_ptr<Room>& room, Player& player, PlayerInput input);
    // The leave step: the player is over (its snake stays until its connection is dropped).
    void markOver(const std::shared_ptr<Room>& room, Player& player);
    // Asks for a tick of the room now (a write to one of its players failed).
    void wake(const std::shared_ptr<Room>& room) { _scheduler.wake(room); }

    // A copy of the list, for tests and figures.
    std::vector<std::shared_ptr<Room>> roomsSnapshot();
    RoomScheduler& scheduler() { return _scheduler; }
    // The figures; with reset, they start again empty in the same step.
    LobbyFigures readFigures(bool reset);

private:
    struct Spot;
    // The steps of a join, with roomsLock held: an open room that takes the player,
    // else a new room (none when it found no spot for the snake: taken out again),
    // then the player placed in the spot's room.
    std::optional<Spot> findOpenRoom(Clock::time_point now);
    // With the room's lock held: whether it may take a player (an open room that
    // does not is taken out of _open by the caller), and a spot for one there.
    bool takesPlayers(Room& room, Clock::time_point now);
    std::optional<Spot> spotIn(std::shared_ptr<Room>& room, std::unique_lock<std::mutex>& lock);
    std::optional<Spot> openNewRoom();
    void enter(const std::shared_ptr<Player>& player, Spot& spot);
    // On a scheduler thread, which never waits for roomsLock: what cannot be done
    // at once is left in _later for whoever takes roomsLock next.
    void roomFinished(const std::shared_ptr<Room>& room);
    void roomSpaceFreed(const std::shared_ptr<Room>& room);
    // With roomsLock held.
    void applyLater();
    void removeLive(Room& room);
    void addOpen(const std::shared_ptr<Room>& room);
    void removeOpen(Room& room);
    void swapOpen(size_t a, size_t b);

    std::mutex _roomsLock;
    std::vector<std::shared_ptr<Room>> _rooms;  // every live room, in no particular order
    // The rooms that may take a join: every live room that is not known to be
    // closed, full or too old. A join checks each under its lock, as it would
    // every room, and takes out the ones that turn out not to qualify.
    std::vector<std::shared_ptr<Room>> _open;
    // Leaf lock over what the scheduler threads leave for roomsLock's next holder.
    struct Later {
        std::vector<std::shared_ptr<Room>> finished, freed;
    };
    std::mutex _laterLock;
    Later _later;
    LobbyFigures _figures;  // guarded by roomsLock
    RoomScheduler _scheduler;  // last: its threads stop before the lists go
};

}  // namespace wendle
