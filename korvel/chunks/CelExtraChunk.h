// Precise bounds of the cel it follows (code 0x2006), in the published layout: a 32-bit
// flags word, four 16.16 fixed-point values from offset 4 and 16 reserved bytes.
#pragma once

#include <cstdint>

#include "korvel/chunks/Chunk.h"

namespace korvel::chunks {

class CelExtraChunk : public Chunk {
public:
    static constexpr int BYTE_SIZE = 36;

    // A body shorter than BYTE_SIZE throws a KorvelError (that chunk is passed over).
    CelExtraChunk(ChunkHeader header, Block body);

    std::int32_t flags = 0;            // bit 0: precise bounds set; not interpreted
    double preciseXPosition = 0.0;     // 16.16 fixed point values
    double preciseYPosition = 0.0;
    double widthInSprite = 0.0;
    double heightInSprite = 0.0;
    Bytes reserved;                    // 16 bytes
};

}  // namespace korvel::chunks
