// A text and a colour that belong to the chunk before it (code 0x2020).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "korvel/chunks/Chunk.h"

namespace korvel::chunks {

class UserDataChunk : public Chunk {
public:
    UserDataChunk(ChunkHeader header, Block body);

    std::int32_t flags = 0;          // bit 0: text; bit 1: colour
    std::optional<std::string> text; // none without text
    bool hasText = false;
    bool hasColor = false;
    std::int32_t red = 0;            // 0 without colour
    std::int32_t green = 0;
    std::int32_t blue = 0;
    std::int32_t alpha = 0;
};

}  // namespace korvel::chunks
