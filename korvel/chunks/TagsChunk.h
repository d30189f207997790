// Animation tags (code 0x2018): named frame ranges with a play direction. Tag records
// are shared, so a direction the sprite player writes into one is seen by every sprite
// that shares it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "korvel/chunks/Chunk.h"

namespace korvel::chunks {

struct TagRecord {
    std::int32_t fromFrame = 0;
    std::int32_t toFrame = 0;        // inclusive
    std::int32_t animDirection = 0;  // AnimationDirection code, other values kept as read
    Bytes reserved;                  // 8 bytes
    std::int32_t tagColor = 0;       // red + 256 green + 65536 blue, as a signed 24-bit value
    std::int32_t extraByte = 0;
    std::string tagName;
};

class TagsChunk : public Chunk {
public:
    TagsChunk(ChunkHeader header, Block body);

    std::int32_t numTags = 0;
    Bytes reserved;  // 8 bytes
    std::vector<std::shared_ptr<TagRecord>> tags;
};

}  // namespace korvel::chunks
