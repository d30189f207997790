// Precise bounds of the cel it follows (code 0x2006).
#pragma once

#include <cstdint>

#include "korvel/chunks/Chunk.h"

namespace korvel::chunks {

class CelExtraChunk : public Chunk {
public:
    CelExtraChunk(ChunkHeader header, Block body);

    std::int32_t flags = 0;            // bit 0: bounds valid; not interpreted
    double preciseXPosition = 0.0;     // 16.16 fixed point values
    double preciseYPosition = 0.0;
    double widthInSprite = 0.0;
    double heightInSprite = 0.0;
    Bytes reserved;                    // 16 bytes
};

}  // namespace korvel::chunks
