// A layer of the sprite (code 0x2004); the layers of the first frame, in file order,
// are the sprite's layers from the bottom up.
#pragma once

#include <cstdint>
#include <string>

#include "korvel/chunks/Chunk.h"
#include "korvel/chunks/LayerFlags.h"

namespace korvel::chunks {

class LayerChunk : public Chunk {
public:
    LayerChunk(ChunkHeader header, Block body);

    std::int32_t flags = 0;          // LayerFlags bits
    std::int32_t layerType = 0;      // 0 image, 1 group, 2 tilemap
    std::int32_t childLevel = 0;
    std::int32_t defaultWidth = 0;
    std::int32_t defaultHeight = 0;
    std::int32_t blendMode = 0;
    std::int32_t opacity = 0;        // 0-255
    Bytes reserved;                  // 3 bytes
    std::string name;
};

}  // namespace korvel::chunks
