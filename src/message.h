// Decoding a client's message into the player's pending turn.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "src/player.h"

namespace wendle {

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
