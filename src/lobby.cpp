// Joining holds roomsLock from the shuffle to the end of entering the room, so
// joins are one at a time; a room's lock is taken after it, as everywhere. A join
// looks only at the rooms that may take it, so it locks a few rooms rather than
// all of them, and the scheduler threads never wait for roomsLock: a network
// thread's join and a room's tick never hold each other up for long.
#include "src/lobby.h"

#include "src/log.h"
#include "src/random.h"

namespace wendle {
namespace {

constexpr auto MAX_ROOM_AGE = std::chrono::seconds(300);

// Takes the room out of `list`, where its field `at` says it stands, moving the
// last entry into its place (the lists keep no order).
void unlist(std::vector<std::shared_ptr<Room>>& list, Room& room, std::ptrdiff_t Room::*at) {
    if (room.*at < 0) return;
    size_t index = static_cast<size_t>(room.*at);
    if (index + 1 != list.size()) {
        list[index] = std::move(list.back());
        (*list[index]).*at = static_cast<std::ptrdiff_t>(index);
    }
    list.pop_back();
    room.*at = -1;
}

}  // namespace

Lobby::Lobby(unsigned schedulerThreads, bool realTimeTicks)
    : _scheduler(schedulerThreads,
                 RoomEvents{[this](const std::shared_ptr<Room>& room) { roomFinished(room); },
                            [this](const std::shared_ptr<Room>& room) { roomSpaceFreed(room); }},
                 realTimeTicks) {}

std::shared_ptr<Room> Lobby::join(const std::shared_ptr<Player>& player, Clock::time_point now) {
    std::shared_ptr<Room> chosen;
    bool isNew = false;
    {
        std::lock_guard roomsLock(_roomsLock);
        const auto locked = Clock::now();
        struct Held {  // counts the hold however the block is left
            LobbyStats& stats;
            Clock::time_point since;
            ~Held() {
                ++stats.joins;
                stats.joinHold.add(Clock::now() - since);
            }
        } held{_stats, locked};
        applyLater();
        std::unique_lock<std::mutex> roomLock;
        std::vector<int64_t> colors;
        std::vector<XY> tail;
        // The open rooms in a uniformly random order, drawn one at a time as the
        // search goes (a Fisher-Yates shuffle stopped where the search stops):
        // the order a shuffle of the whole list gives, for a few draws. Rooms
        // outside _open would all be skipped as not candidates.
        for (size_t i = 0; i < _open.size();) {
            swapOpen(i, i + static_cast<size_t>(randomBelow(static_cast<int64_t>(_open.size() - i))));
            std::shared_ptr<Room> room = _open[i];
            std::unique_lock lock(room->Lock);
            ++_stats.roomsExamined;
            bool candidate = !room->IsClosed && static_cast<int64_t>(room->Players.size()) < room->MaxPlayers &&
                             now - room->CreatedAt < MAX_ROOM_AGE;
            if (!candidate) {
                // Closed and old rooms stay so; a full one comes back when a player is dropped.
                lock.unlock();
                removeOpen(*room);  // the last untried room moves to i
                continue;
            }
            ++i;
            auto free = room->GetAvailableColors();
            if (!free) continue;
            auto found = room->GetNewPlayerTail();
            if (!found) continue;
            colors = std::move(*free);
            tail = std::move(*found);
            chosen = std::move(room);
            roomLock = std::move(lock);
            break;
        }
        if (!chosen) {
            chosen = NewRoom();
            chosen->liveAt = static_cast<std::ptrdiff_t>(_rooms.size());
            _rooms.push_back(chosen);
            roomLock = std::unique_lock(chosen->Lock);
            auto free = chosen->GetAvailableColors();
            auto found = chosen->GetNewPlayerTail();
            if (!free || !found) {
                roomLock.unlock();
                removeLive(*chosen);
                return nullptr;
            }
            colors = std::move(*free);
            tail = std::move(*found);
            isNew = true;
        }

        Player& p = *player;
        p.Tail = std::move(tail);
        p.X = p.Tail[0].X;
        p.Y = p.Tail[0].Y;
        XY motion = motionAwayFromBody(p.Tail, chosen->Size);
        p.Dx = motion.X;
        p.Dy = motion.Y;
        p.RoomId = chosen->Id;
        p.Color = colors[static_cast<size_t>(randomBelow(static_cast<int64_t>(colors.size())))];
        chosen->Players.push_back(player);
        if (static_cast<int64_t>(chosen->Players.size()) >= chosen->MaxPlayers)
            removeOpen(*chosen);
        else if (isNew)
            addOpen(chosen);
    }
    if (isNew)
        _scheduler.start(chosen);
    else
        _scheduler.wake(chosen);  // the newcomer's first message is due at once
    return chosen;
}

void Lobby::storeInput(const std::shared_ptr<Room>& room, Player& player, PlayerInput input) {
    {
        std::lock_guard lock(room->Lock);
        player.LastInput = input;
    }
    _scheduler.wake(room);
}

void Lobby::markOver(const std::shared_ptr<Room>& room, Player& player) {
    {
        std::lock_guard lock(room->Lock);
        player.GameOver = true;
    }
    _scheduler.wake(room);
}

LobbyStats Lobby::stats(bool reset) {
    std::lock_guard lock(_roomsLock);
    LobbyStats out = _stats;
    if (reset) _stats = LobbyStats();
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

void Lobby::removeLive(Room& room) { unlist(_rooms, room, &Room::liveAt); }

void Lobby::addOpen(const std::shared_ptr<Room>& room) {
    if (room->openAt >= 0 || room->liveAt < 0) return;  // already there, or gone
    room->openAt = static_cast<std::ptrdiff_t>(_open.size());
    _open.push_back(room);
}

void Lobby::removeOpen(Room& room) { unlist(_open, room, &Room::openAt); }

void Lobby::swapOpen(size_t a, size_t b) {
    if (a == b) return;
    std::swap(_open[a], _open[b]);
    _open[a]->openAt = static_cast<std::ptrdiff_t>(a);
    _open[b]->openAt = static_cast<std::ptrdiff_t>(b);
}

}  // namespace wendle
