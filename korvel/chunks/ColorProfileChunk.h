// The colour profile of the sprite (code 0x2007); only listed, never interpreted.
#pragma once

#include <cstdint>

#include "korvel/chunks/Chunk.h"

namespace korvel::chunks {

class ColorProfileChunk : public Chunk {
public:
    ColorProfileChunk(ChunkHeader header, Block body);

    std::int32_t colorProfileType = 0;  // 0 none, 1 sRGB, 2 embedded ICC
    std::int32_t flags = 0;
    double gamma = 0.0;                 // from 16.16 fixed point
    Bytes reserved;                     // 8 bytes
};

}  // namespace korvel::chunks
