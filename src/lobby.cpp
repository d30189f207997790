// Joining holds roomsLock from the shuffle to the end of entering the room, so
// joins are one at a time; a room's lock is taken after it, as everywhere.
#include "src/lobby.h"

#include "src/log.h"
#include "src/random.h"

namespace wendle {
namespace {

constexpr auto MAX_ROOM_AGE = std::chrono::seconds(300);

}  // namespace

Lobby::Lobby(unsigned schedulerThreads)
    : _scheduler(schedulerThreads, [this](const std::shared_ptr<Room>& room) { roomFinished(room); }) {}

std::shared_ptr<Room> Lobby::join(const std::shared_ptr<Player>& player, Clock::time_point now) {
    std::shared_ptr<Room> chosen;
    bool isNew = false;
    {
        std::lock_guard roomsLock(_roomsLock);
        shuffleInPlace(_rooms);
        std::unique_lock<std::mutex> roomLock;
        std::vector<int64_t> colors;
        std::vector<XY> tail;
        for (const auto& room : _rooms) {
            std::unique_lock lock(room->Lock);
            bool candidate = !room->IsClosed && static_cast<int64_t>(room->Players.size()) < room->MaxPlayers &&
                             now - room->CreatedAt < MAX_ROOM_AGE;
            if (!candidate) continue;
            auto free = room->GetAvailableColors();
            if (!free) continue;
            auto found = room->GetNewPlayerTail();
            if (!found) continue;
            colors = std::move(*free);
            tail = std::move(*found);
            chosen = room;
            roomLock = std::move(lock);
            break;
        }
        if (!chosen) {
            chosen = NewRoom();
            _rooms.push_back(chosen);
            roomLock = std::unique_lock(chosen->Lock);
            auto free = chosen->GetAvailableColors();
            auto found = chosen->GetNewPlayerTail();
            if (!free || !found) {
                roomLock.unlock();
                _rooms.pop_back();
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

std::vector<std::shared_ptr<Room>> Lobby::roomsSnapshot() {
    std::lock_guard lock(_roomsLock);
    return _rooms;
}

void Lobby::roomFinished(const std::shared_ptr<Room>& room) {
    {
        std::lock_guard roomsLock(_roomsLock);
        std::vector<std::shared_ptr<Room>> live;
        live.reserve(_rooms.size());
        for (const auto& r : _rooms) {
            std::lock_guard lock(r->Lock);
            if (r->isRunning()) live.push_back(r);
        }
        _rooms = std::move(live);
    }
    logLine("Room finished " + room->Id);
}

}  // namespace wendle
