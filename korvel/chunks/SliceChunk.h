// A named rectangle of the sprite (code 0x2022), one key per frame from which it
// changes, optionally with a nine-slice centre and a pivot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "korvel/chunks/Chunk.h"

namespace korvel::chunks {

struct SliceKey {
    std::int32_t frameNumber = 0;
    std::int32_t xOrigin = 0;
    std::int32_t yOrigin = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t xCenter = 0;       // nine-slice centre, relative to the slice
    std::int32_t yCenter = 0;
    std::int32_t centerWidth = 0;
    std::int32_t centerHeight = 0;
    std::int32_t xPivot = 0;        // relative to the slice's origin
    std::int32_t yPivot = 0;
};

class SliceChunk : public Chunk {
public:
    SliceChunk(ChunkHeader header, Block body);

    std::int32_t numSliceKeys = 0;
    std::int32_t flags = 0;          // bit 0: nine-slice centres; bit 1: pivots
    std::int32_t reserved = 0;
    std::string name;
    std::vector<SliceKey> sliceKeys;
    bool has9Slices = false;         // bit 0 set and at least one key read
    bool hasPivot = false;           // bit 1 set and at least one key read
};

}  // namespace korvel::chunks
