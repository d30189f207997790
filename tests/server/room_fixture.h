// Rooms built by hand for the tests: an empty field, snakes placed where a case
// needs them, and a connection that records what the room sends.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "src/connection.h"
#include "src/room.h"

namespace wendle::testing {

class RecordingConnection : public Connection {
public:
    bool send(std::string message, std::string& error) override {
        if (fail) {
            error = "write: refused by the test";
            return false;
        }
        messages.push_back(std::move(message));
        return true;
    }
    std::vector<std::string> messages;
    bool fail = false;
};

struct Placed {
    std::shared_ptr<Player> player;
    std::shared_ptr<RecordingConnection> conn;
};

// A room with nothing on its field.
inline std::shared_ptr<Room> emptyRoom(std::string id = "7") {
    auto room = std::make_shared<Room>();
    room->Id = std::move(id);
    room->Field.fill(CELL_EMPTY);
    room->CreatedAt = Clock::now();
    return room;
}

// Adds a living snake whose head is tail[0], moving (dx, dy); its last step was at
// `updatedAt` (a tick at updatedAt + Speed or later steps it).
inline Placed addSnake(Room& room, std::string id, int64_t color, std::vector<XY> tail, int64_t dx, int64_t dy,
                       int64_t updatedAt = 0) {
    auto p = std::make_shared<Player>();
    p->Id = std::move(id);
    p->RoomId = room.Id;
    p->Color = color;
    p->Tail = std::move(tail);
    p->X = p->Tail[0].X;
    p->Y = p->Tail[0].Y;
    p->Dx = dx;
    p->Dy = dy;
    p->UpdatedAt = updatedAt;
    auto conn = std::make_shared<RecordingConnection>();
    p->connection = conn;
    room.Players.push_back(p);
    return {p, conn};
}

}  // namespace wendle::testing
