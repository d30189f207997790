// The 128-byte file header of a sprite file.
#pragma once

#include <cstdint>

#include "korvel/ByteInput.h"

namespace korvel {

class KorvelHeader {
public:
    static constexpr int ASEPRITE_MAGIC = 0xA5E0;
    static constexpr int BYTE_SIZE = 128;

    // Reads the header from its 128-byte block. Throws KorvelError for a wrong magic
    // number or non-zero words at offsets 20 and 24; EndOfData for a short block.
    explicit KorvelHeader(Block block);

    std::int32_t fileSize = 0;      // not compared with the real length
    std::int32_t magic = 0;
    std::int32_t frames = 0;
    std::int32_t width = 0;         // pixels
    std::int32_t height = 0;        // pixels
    std::int32_t colorDepth = 0;    // bits per pixel: 32 RGBA, 16 grayscale, 8 indexed
    std::int32_t flags = 0;
    std::int32_t speed = 0;         // ms; older files only
    std::int32_t paletteEntry = 0;  // the transparent palette index
    std::int32_t colorsNumber = 0;
    std::int32_t pixelWidth = 0;
    std::int32_t pixelHeight = 0;
    std::int32_t gridX = 0;
    std::int32_t gridY = 0;
    std::int32_t gridWidth = 0;
    std::int32_t gridHeight = 0;
    Bytes reserved;                 // 84 bytes
};

}  // namespace korvel
