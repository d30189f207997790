// Joining holds roomsLock from the shuffle to the end of entering the room, so
// joins are one at a time; a room's lock is taken after it, as everywhere. A join
// looks only at the rooms that may take it, so it locks a few rooms rather than
// all of them, and the scheduler threads never wait for roomsLock: a network
// thread's join and a room's tick never hold each other up for long.
#include "src/lobby.h"

#include <optional>

#include "src/log.h"
#include "src/random.h"

namespace wendle {
namespace {

constexpr auto MAX_ROOM_AGE = std::chrono::seconds(300);

// Takes the room out of `list`, where its field `at` says it stands, moving the
// last entry into its place (the lists keep no order).
void unlist(std::vector<std::shared_ptr<Room>>& list, Room& room, std::ptrdiff_t Room::LobbySlot::*at) {
    if (room.lobbySlot.*at < 0) return;
    size_t index = static_cast<size_t>(room.lobbySlot.*at);
    if (index + 1 != list.size()) {
        list[index] = std::move(list.back());
        list[index]->lobbySlot.*at = static_cast<std::ptrdiff_t>(index);
    }
    list.pop_back();
    room.lobbySlot.*at = -1;
}

// Counts a join's hold of roomsLock however its block is left.
struct JoinHold {
    LobbyFigures& figures;
    Clock::time_point since;
    ~JoinHold() {
        ++figures.joins;
        figures.joinHold.add(Clock::now() - since);
    }
};

}  // namespace

Lobby::Lobby(unsigned schedulerThreads, bool realTimeTicks)
    : _scheduler(schedulerThreads,
                 RoomEvents{[this](const std::shared_ptr<Room>& room) { roomFinished(room); },
                            [this](const std::shared_ptr<Room>& room) { roomSpaceFreed(room); }},
                 realTimeTicks) {}

// Where a join puts its player: the room, held under its lock, with the colours
// free there and the tail found for the snake.
struct Lobby::Spot {
    std::shared_ptr<Room> room;
    std::unique_lock<std::mutex> lock;
    std::vector<int64_t> colors;
    std::vector<XY> tail;
    bool isNew = false;
};

std::shared_ptr<Room> Lobby::join(const std::shared_ptr<Player>& player, Clock::time_point now) {
    std::shared_ptr<Room> chosen;
    bool isNew = false;
    {
        std::lock_guard roomsLock(_roomsLock);
        JoinHold held{_figures, Clock::now()};
        applyLater();
        std::optional<Spot> spot = findOpenRoom(now);
        if (!spot) spot = openNewRoom();
        if (!spot) return nullptr;
        enter(player, *spot);
        chosen = spot->room;
        isNew = spot->isNew;
    }
    if (isNew)
        _scheduler.start(chosen);
    else
        _scheduler.wake(chosen);  // the newcomer's first message is due at once
    return chosen;
}

std::optional<Lobby::Spot> Lobby::findOpenRoom(Clock::time_point now) {
    // The open rooms in a uniformly random order, drawn one at a time as the search
    // goes (a Fisher-Yates shuffle stopped where the search stops): the order a
    // shuffle of the whole list gives, for a few draws. Rooms outside _open would
    // all be skipped as not candidates. A room whose lock is taken (a network
    // thread ticking it for a turn, which may be preempted there) is passed over
    // at first and waited for only when no other room takes the player: the joins,
    // which hold the room list, then never queue behind one preempted thread.
    std::vector<std::shared_ptr<Room>> busy;
    for (size_t i = 0; i < _open.size();) {
        swapOpen(i, i + static_cast<size_t>(randomBelow(static_cast<int64_t>(_open.size() - i))));
        std::shared_ptr<Room> room = _open[i];
        std::unique_lock lock(room->Lock, std::try_to_lock);
        if (!lock.owns_lock()) {
            busy.push_back(std::move(room));
            ++i;
            continue;
        }
        if (!takesPlayers(*room, now)) {
            lock.unlock();
            removeOpen(*room);  // the last untried room moves to i
            continue;
        }
        ++i;
        if (auto spot = spotIn(room, lock)) return spot;
    }
    for (auto& room : busy) {
        std::unique_lock lock(room->Lock);
        if (!takesPlayers(*room, now)) {
            lock.unlock();
            removeOpen(*room);
            continue;
        }
        if (auto spot = spotIn(room, lock)) return spot;
    }
    return std::nullopt;
}

bool Lobby::takesPlayers(Room& room, Clock::time_point now) {
    // Closed and old rooms stay so; a full one comes back when a player is dropped.
    ++_figures.roomsExamined;
    return !room.IsClosed && static_cast<int64_t>(room.Players.size()) < room.MaxPlayers &&
           now - room.CreatedAt < MAX_ROOM_AGE;
}

std::optional<Lobby::Spot> Lobby::spotIn(std::shared_ptr<Room>& room, std::unique_lock<std::mutex>& lock) {
    auto free = room->GetAvailableColors();
    if (!free) return std::nullopt;
    auto found = room->GetNewPlayerTail();
    if (!found) return std::nullopt;
    return Spot{std::move(room), std::move(lock), std::move(*free), std::move(*found), false};
}

std::optional<Lobby::Spot> Lobby::openNewRoom() {
    std::shared_ptr<Room> room = NewRoom();
    room->lobbySlot.liveAt = static_cast<std::ptrdiff_t>(_rooms.size());
    _rooms.push_back(room);
    std::unique_lock lock(room->Lock);
    auto free = room->GetAvailableColors();
    auto found = room->GetNewPlayerTail();
    if (!free || !found) {
        lock.unlock();
        removeLive(*room);
        return std::nullopt;
    }
    return Spot{std::move(room), std::move(lock), std::move(*free), std::move(*found), true};
}

void Lobby::enter(const std::shared_ptr<Player>& player, Spot& spot) {
    Room& room = *spot.room;
    Player& p = *player;
    p.Tail = std::move(spot.tail);
    p.X = p.Tail[0].X;
    p.Y = p.Tail[0].Y;
    XY motion = motionAwayFromBody(p.Tail, room.Size);
    p.Dx = motion.X;
    p.Dy = motion.Y;
    p.RoomId = room.Id;
    p.Color = spot.colors[static_cast<size_t>(randomBelow(static_cast<int64_t>(spot.colors.size())))];
    room.Players.push_back(player);
    if (static_cast<int64_t>(room.Players.size()) >= room.MaxPlayers)
        removeOpen(room);
    else if (spot.isNew)
        addOpen(spot.room);
}

void Lobby::storeInput(const std::shared_ptr<Room>& room, Player& player, PlayerInput input) {
    std::unique_lock lock(room->Lock);
    player.LastInput = input;
    // A snake that has not stepped since its last turn keeps this one waiting: the
    // tick of that step schedules the one that takes it, and a client that floods
    // turns costs no tick for each.
    if (player.TurnAwaitsStep) return;
    // Taken and told by the room's next tick, run here at once: waiting for a
    // scheduler thread's pass and then for the hand-over back to the network thread
    // is most of what a turn's message would otherwise take.
    _scheduler.tickNow(room, std::move(lock));
}

void Lobby::markOver(const std::shared_ptr<Room>& room, Player& player) {
    {
        std::lock_guard lock(room->Lock);
        player.GameOver = true;
    }
    _scheduler.wake(room);
}

LobbyFigures Lobby::readFigures(bool reset) {
    std::lock_guard lock(_roomsLock);
    LobbyFigures out = _figures;
    if (reset) _figures = LobbyFigures();
    return out;
}

std::vector<std::shared_ptr<Room>> Lobby::roomsSnapshot() {
    std::lock_guard lock(_roomsLock);
    applyLater();
    return _rooms;
}

// The loop has ended, so the room is closed or empty for good: it leaves both
// lists. (Any other closed room leaves them when its own loop ends.)
void Lobby::roomFinished(const std::shared_ptr<Room>& room) {
    {
        std::unique_lock roomsLock(_roomsLock, std::try_to_lock);
        if (roomsLock.owns_lock()) {
            applyLater();
            removeLive(*room);
            removeOpen(*room);
        } else {
            std::lock_guard lock(_laterLock);
            _later.finished.push_back(room);
        }
    }
    logLine("Room finished " + room->Id);
}

void Lobby::roomSpaceFreed(const std::shared_ptr<Room>& room) {
    std::unique_lock roomsLock(_roomsLock, std::try_to_lock);
    if (roomsLock.owns_lock()) {
        applyLater();
        addOpen(room);
        return;
    }
    std::lock_guard lock(_laterLock);
    _later.freed.push_back(room);
}

void Lobby::applyLater() {
    Later later;
    {
        std::lock_guard lock(_laterLock);
        if (_later.finished.empty() && _later.freed.empty()) return;
        std::swap(later, _later);
    }
    for (const auto& room : later.freed) addOpen(room);
    for (const auto& room : later.finished) {
        removeLive(*room);
        removeOpen(*room);
    }
}

void Lobby::removeLive(Room& room) { unlist(_rooms, room, &Room::LobbySlot::liveAt); }

void Lobby::addOpen(const std::shared_ptr<Room>& room) {
    if (room->lobbySlot.openAt >= 0 || room->lobbySlot.liveAt < 0) return;  // already there, or gone
    room->lobbySlot.openAt = static_cast<std::ptrdiff_t>(_open.size());
    _open.push_back(room);
}

void Lobby::removeOpen(Room& room) { unlist(_open, room, &Room::LobbySlot::openAt); }

void Lobby::swapOpen(size_t a, size_t b) {
    if (a == b) return;
    std::swap(_open[a], _open[b]);
    _open[a]->lobbySlot.openAt = static_cast<std::ptrdiff_t>(a);
    _open[b]->lobbySlot.openAt = static_cast<std::ptrdiff_t>(b);
}

}  // namespace wendle
