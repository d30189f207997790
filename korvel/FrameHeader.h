// The 16-byte header in front of each frame.
#pragma once

#include <cstdint>

#include "korvel/ByteInput.h"

namespace korvel {

class FrameHeader {
public:
    static constexpr int BYTE_SIZE = 16;
    static constexpr int MAGIC = 0xF1FA;

    // Reads the header from its 16-byte block; KorvelError for a wrong magic number.
    explicit FrameHeader(Block block);

    std::int32_t size = 0;          // bytes of the whole frame, these 16 included
    std::int32_t magic = 0;
    std::int32_t oldNumChunks = 0;  // the only count in files of older editors
    std::int32_t duration = 0;      // ms
    Bytes reserved;                 // 2 bytes
    std::int32_t numChunks = 0;

    // numChunks, or oldNumChunks when numChunks is 0.
    std::int32_t chunkCount() const { return numChunks != 0 ? numChunks : oldNumChunks; }
};

}  // namespace korvel
