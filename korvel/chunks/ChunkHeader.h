// The 6-byte header in front of each chunk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "korvel/ByteInput.h"

namespace korvel::chunks {

class ChunkHeader {
public:
    static constexpr int BYTE_SIZE = 6;

    ChunkHeader() = default;
    // Reads size and type from the 6-byte block and looks the name up.
    explicit ChunkHeader(Block block);

    std::int32_t size = 0;               // bytes of the whole chunk, these 6 included
    std::int32_t type = 0;               // chunk type code
    std::optional<std::string> typeName; // from ChunkType::NAMES; none for an unlisted code
};

}  // namespace korvel::chunks
