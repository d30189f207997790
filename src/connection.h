// What the room needs of a player's connection: hand over one text message without
// waiting. The WebSocket session implements it; tests use a recording fake.
#pragma once

#include <string>

namespace wendle {

class Connection {
public:
    virtual ~Connection() = default;

    // Queues one text message for writing. Never blocks. Returns false (with the
    // reason in `error`) when the connection cannot take it: it has closed, a write
    // has failed, or the client has fallen too far behind. The caller then treats
    // the connection as gone, as for a failed write.
    virtual bool send(std::string message, std::string& error) = 0;
};

}  // namespace wendle
