// The image of one layer in one frame (code 0x2005): raw pixels, a zlib stream of
// them (inflated once, here), or a link to the same layer's cel in another frame.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "korvel/chunks/CelExtraChunk.h"
#include "korvel/chunks/CelType.h"
#include "korvel/chunks/Chunk.h"

namespace korvel::chunks {

class CelChunk : public Chunk {
public:
    // KorvelError for an unknown cel type ("Invalid cel type: N") or a damaged zlib
    // stream; EndOfData for a short body or a stream that is cut short.
    CelChunk(ChunkHeader header, Block body);

    std::int32_t layerIndex = 0;
    std::int32_t xPosition = 0;      // pixels, may be negative
    std::int32_t yPosition = 0;
    std::int32_t opacity = 0;
    std::int32_t celType = 0;        // CelType
    Bytes reserved;                  // 7 bytes
    std::int32_t width = 0;          // 0 for a linked cel
    std::int32_t height = 0;
    std::int32_t linkedFrame = 0;    // 0 unless linked
    // The cel-extra record right after this cel; set by the frame reader, may be none.
    std::shared_ptr<CelExtraChunk> extra;
    // Uncompressed pixels, rows top to bottom, in the file's colour depth; none when linked.
    std::optional<Bytes> rawData;
    // The stored zlib stream of a compressed cel; none otherwise.
    std::optional<Bytes> compressedData;
};

}  // namespace korvel::chunks
