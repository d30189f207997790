// A range of palette entries (code 0x2019).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "korvel/chunks/Chunk.h"

namespace korvel::chunks {

class PaletteEntry {
public:
    static constexpr int SIZE = 6;  // bytes of flags..alpha

    // Reads one entry at the input's position and leaves the input after it.
    explicit PaletteEntry(ByteInput& input);

    // "R: 1 G: 2 B: 3 A: 255"
    std::string toString() const;

    std::int32_t flags = 0;  // bit 0: has a name
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;
    std::int32_t alpha = 0;
    std::optional<std::string> name;
};

class PaletteChunk : public Chunk {
public:
    PaletteChunk(ChunkHeader header, Block body);

    std::int32_t paletteSize = 0;      // as the file states it; not the number of entries
    std::int32_t firstColorIndex = 0;
    std::int32_t lastColorIndex = 0;   // inclusive
    Bytes reserved;                    // 8 bytes
    // palette index -> entry, for firstColorIndex..lastColorIndex (empty when inverted)
    std::map<int, PaletteEntry> entries;
};

}  // namespace korvel::chunks
