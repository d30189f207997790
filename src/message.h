// The wire format: the state message the server writes to a player after a tick,
// and the message a client sends, decoded into the player's pending turn.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/player.h"

namespace wendle {

class Room;

// One state message: written to player PlayerId, for the tick at Now (ms since the
// epoch); its room part, the same for every message of one tick, is encoded once.
struct WsData {
    std::string PlayerId;
    int64_t Now = 0;
};

// The room part of a state message: the room's id, its items as UpdateItems left
// them, its size, `players` in their order (the room's own at a tick), maxPlayers
// and isClosed. Keys in wire order, no white space; the text owns its copy of
// every field and tail.
std::string encodeRoomPart(const Room& room, const std::vector<std::shared_ptr<Player>>& players);
// A whole state message around an encoded room part, with its line feed.
std::string encodeWsData(const WsData& data, const std::string& encodedRoom);

// The outcome of decoding one message.
struct DecodedInput {
    std::optional<int64_t> direction;  // the new pending turn; none = keep the pending one
    std::optional<std::string> error;  // the error's text; the connection then ends
};

// Decodes one message (the JSON text of a WebSocket message). The key "direction"
// is matched without regard to letter case and other keys are ignored; a message
// without it, with null for it, or the bare value null keeps the pending turn; with
// several matching keys the last one counts. An error when the message is not
// JSON, is neither an object nor null, or when "direction" holds anything but a
// plain 64-bit integer.
DecodedInput decodePlayerInput(std::string_view message);

}  // namespace wendle
