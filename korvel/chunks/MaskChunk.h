// A mask (code 0x2016, an old editor feature); only listed, never interpreted.
#pragma once

#include <cstdint>

#include "korvel/chunks/Chunk.h"

namespace korvel::chunks {

class MaskChunk : public Chunk {
public:
    MaskChunk(ChunkHeader header, Block body);

    std::int32_t xPosition = 0;
    std::int32_t yPosition = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    Bytes reserved;  // 8 bytes
};

}  // namespace korvel::chunks
