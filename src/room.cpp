// Rooms and the room loop: one tick applies each player's pending turn, steps the
// snakes whose interval has passed, handles food and collisions, closes the room
// when no snake is left alive and hands the state to the broadcast.
#include "src/room.h"

#include <algorithm>
#include <limits>

#include "src/connection.h"
#include "src/log.h"
#include "src/message.h"
#include "src/random.h"

namespace wendle {
namespace {

// A coordinate wrapped into 0 to size - 1 (callers are at most one grid off).
int64_t wrap(int64_t v, int64_t size) {
    if (v < 0) return v + size;
    if (v >= size) return v % size;
    return v;
}

constexpr int64_t DUE_AFTER_MS = 1000;  // a message is due when the last is older than this

}  // namespace

std::shared_ptr<Room> NewRoom() {
    auto room = std::make_shared<Room>();
    room->Id = randomId();
    room->Size = GRID_SIZE;
    room->MaxPlayers = 4;
    room->IsClosed = false;
    room->CreatedAt = Clock::now();
    room->Field.fill(CELL_EMPTY);
    for (int64_t i = 0; i < room->MaxPlayers; ++i)
        room->Field[static_cast<size_t>(randomBelow(room->Size * room->Size))] = CELL_FOOD;
    return room;
}

FieldCells Room::GetDrawableField() const {
    FieldCells df = Field;
    for (const auto& p : Players)
        for (const XY& c : p->Tail)
            df[static_cast<size_t>(c.Y * Size + c.X)] = static_cast<int8_t>(p->Color + CELL_SNAKE);
    return df;
}

bool Room::MakeNewItem(int64_t item) {
    const FieldCells df = GetDrawableField();
    for (int attempt = 0; attempt < 32; ++attempt) {
        int64_t x = randomBelow(Size);
        int64_t y = randomBelow(Size);
        if (df[static_cast<size_t>(x + y * Size)] != CELL_EMPTY) continue;
        // Refused in the whole 7-row and 7-column band around each head (no wrap).
        bool nearHead = std::any_of(Players.begin(), Players.end(), [&](const auto& p) {
            return std::abs(p->X - x) < 4 || std::abs(p->Y - y) < 4;
        });
        if (nearHead) continue;
        Field[static_cast<size_t>(x + y * Size)] = static_cast<int8_t>(item);
        return true;
    }
    return false;
}

std::optional<std::vector<XY>> Room::GetNewPlayerTail() const {
    const FieldCells df = GetDrawableField();
    for (int attempt = 0; attempt < 32; ++attempt) {
        int64_t x = randomBelow(Size);
        int64_t y = randomBelow(Size);
        bool free = true;
        for (int64_t dy = -3; dy <= 3 && free; ++dy)
            for (int64_t dx = -3; dx <= 3 && free; ++dx)
                free = df[static_cast<size_t>(wrap(y + dy, Size) * Size + wrap(x + dx, Size))] == CELL_EMPTY;
        if (!free) continue;
        return tailAt(x, y, randomBelow(4));
    }
    return std::nullopt;
}

std::vector<XY> Room::tailAt(int64_t x, int64_t y, int64_t orientation) const {
    auto cell = [&](int64_t cx, int64_t cy) { return XY{wrap(cx, Size), wrap(cy, Size)}; };
    switch (orientation) {
    case 0: return {cell(x, y - 2), cell(x, y - 1), cell(x, y)};
    case 1: return {cell(x, y + 2), cell(x, y + 1), cell(x, y)};
    case 2: return {cell(x - 2, y), cell(x - 1, y), cell(x, y)};
    default: return {cell(x + 2, y), cell(x + 1, y), cell(x, y)};
    }
}

XY motionAwayFromBody(const std::vector<XY>& tail, int64_t size) {
    auto step = [size](int64_t from, int64_t to) { return (to - from + size + 1) % size - 1; };
    return XY{step(tail[1].X, tail[0].X), step(tail[1].Y, tail[0].Y)};
}

std::optional<std::vector<int64_t>> Room::GetAvailableColors() const {
    std::vector<int64_t> free;
    for (int64_t c = 0; c < 6; ++c) {
        bool taken = std::any_of(Players.begin(), Players.end(), [&](const auto& p) { return p->Color == c; });
        if (!taken) free.push_back(c);
    }
    if (free.empty()) return std::nullopt;
    return free;
}

void Room::UpdateItems() {
    Items.clear();  // keeps its capacity: rebuilt at every broadcast
    for (int64_t i = 0; i < static_cast<int64_t>(Field.size()); ++i)
        if (Field[static_cast<size_t>(i)] != CELL_EMPTY) Items.push_back(RoomItem{i, Field[static_cast<size_t>(i)]});
}

void Room::tick(int64_t currTime) {
    // The drawable field as of the tick's start or the last pending turn. It is
    // only drawn when a step needs it: a step is the only thing that changes what
    // it would show, and a step reads it before changing anything, so drawing it
    // late gives the same cells as drawing it at that point.
    FieldCells df;
    bool dfStale = true;
    bool hasActivePlayers = false;
    for (const auto& sp : Players) {
        Player& p = *sp;
        p.IsLastTimeUpdated = false;
        if (!p.GameOver) hasActivePlayers = true;

        // Pending turn: only a turn across the current motion is taken. After a
        // turn it waits until the snake has stepped the new way: taken before that
        // step, a second turn could point the snake back onto its own neck, and a
        // client could have its room broadcast at every tick.
        if (p.LastInput.Direction != 0 && !p.TurnAwaitsStep) {
            bool turned = false;
            switch (p.LastInput.Direction) {
            case 1: if (p.Dx != 0) { p.Dx = 0; p.Dy = -1; turned = true; } break;
            case 3: if (p.Dx != 0) { p.Dx = 0; p.Dy = 1; turned = true; } break;
            case 2: if (p.Dy != 0) { p.Dx = 1; p.Dy = 0; turned = true; } break;
            case 4: if (p.Dy != 0) { p.Dx = -1; p.Dy = 0; turned = true; } break;
            default: break;
            }
            if (turned) p.IsLastTimeUpdated = p.TurnAwaitsStep = true;
            p.LastInput.Direction = 0;
            dfStale = true;
        }

        // Step. The drawable field is the one of the tick's start or of the last
        // pending turn, so it still holds cells that snakes left in this tick.
        if (currTime - p.UpdatedAt >= p.Speed) {
            p.UpdatedAt = currTime;
            // A blocked step ends the wait too: the snake is over then, and one held
            // in place must still be able to turn away.
            p.TurnAwaitsStep = false;
            int64_t nx = (p.X + Size + p.Dx) % Size;
            int64_t ny = (p.Y + Size + p.Dy) % Size;
            size_t at = static_cast<size_t>(ny * Size + nx);
            if (dfStale) {
                df = GetDrawableField();
                dfStale = false;
            }
            int8_t seen = df[at];
            if (seen == CELL_FOOD) {
                std::vector<XY> grown;
                grown.reserve(p.Tail.size() + 1);
                grown.push_back(XY{nx, ny});
                grown.insert(grown.end(), p.Tail.begin(), p.Tail.end());
                p.Tail = std::move(grown);
                Field[at] = CELL_EMPTY;
                p.Speed = std::max<int64_t>(p.Speed - 10, 100);
                p.IsLastTimeUpdated = true;
                // Placed while X and Y still name the old head.
                MakeNewItem(CELL_OBSTACLE);
                MakeNewItem(CELL_FOOD);
                p.X = nx;
                p.Y = ny;
            } else if (seen != CELL_EMPTY) {
                p.GameOver = true;
                p.IsLastTimeUpdated = true;
            } else {
                for (size_t i = p.Tail.size(); i-- > 1;) p.Tail[i] = p.Tail[i - 1];
                if (!p.Tail.empty()) p.Tail[0] = XY{nx, ny};
                p.X = nx;
                p.Y = ny;
            }
        }
    }
    if (!IsClosed && !hasActivePlayers) IsClosed = true;
    SendData(currTime);
}

void Room::SendData(int64_t currTime) {
    bool isAnyUpdated = false;
    for (const auto& p : Players) isAnyUpdated = isAnyUpdated || p->IsLastTimeUpdated;

    // The items and the room part are made once per tick, and only when someone is
    // due; they are taken before anyone is dropped.
    std::optional<std::string> encodedRoom;
    auto roomPart = [&]() -> const std::string& {
        if (!encodedRoom) {
            // Encoded straight from the room: the text is the message's own copy
            // of every field and tail, made without copying them first.
            UpdateItems();
            encodedRoom = encodeRoomPart(*this, Players);
        }
        return *encodedRoom;
    };

    int64_t nextDue = std::numeric_limits<int64_t>::max();
    bool anyActive = false;
    // Players are taken out only after the loop: the room part, made on demand
    // inside it, lists every player of the tick, the dropped ones included.
    std::vector<size_t> dropped;  // rare: stays empty and allocates nothing
    for (size_t i = 0; i < Players.size(); ++i) {
        Player& p = *Players[i];
        std::lock_guard playerLock(p.Lock);
        if (!p.connection) {  // dropped: its last write failed
            dropped.push_back(i);
            continue;
        }
        bool due = isAnyUpdated || currTime - p.LastSendAt > DUE_AFTER_MS;
        if (due) {
            WsData data{p.Id, currTime};
            std::string error;
            if (!p.connection->send(encodeWsData(data, roomPart()), error)) {
                p.connection.reset();
                logLine(error);
            }
            p.LastSendAt = currTime;
        }
        anyActive = anyActive || !p.GameOver;
        nextDue = std::min({nextDue, p.UpdatedAt + p.Speed, p.LastSendAt + DUE_AFTER_MS + 1});
        // A turn that waited for this tick's step is taken at the next tick.
        if (p.LastInput.Direction != 0 && !p.TurnAwaitsStep) nextDue = std::min(nextDue, currTime + 1);
        if (!p.connection) nextDue = currTime + 1;  // drop it at the next tick
    }
    for (size_t k = dropped.size(); k-- > 0;) Players.erase(Players.begin() + static_cast<std::ptrdiff_t>(dropped[k]));
    if (Players.empty()) IsClosed = true;
    if (!dropped.empty() && !IsClosed) schedulerSlot.spaceFreed = true;
    if (!anyActive) nextDue = currTime + 1;  // the next tick closes the room
    schedulerSlot.nextDueAt.store(nextDue);
}


}  // namespace wendle
