// A sprite's colour table: palette index to ARGB word, converted once per sprite file
// from the palette chunk of the file's first frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "korvel/chunks/PaletteChunk.h"

namespace lumora {

class Palette {
public:
    explicit Palette(std::shared_ptr<const korvel::chunks::PaletteChunk> chunk);

    const std::shared_ptr<const korvel::chunks::PaletteChunk>& chunk() const { return _chunk; }
    // Only the indices the chunk carries have an entry.
    const std::unordered_map<int, uint32_t>& entries() const { return _entries; }
    // The chunk's stated palette size, not the number of entries.
    int size() const;
    // Byte-sized indices to words, 0 where the palette has no entry: cel decoding
    // converts a whole cel with it instead of one map lookup per pixel.
    const std::array<uint32_t, 256>& byteTable() const { return _byteTable; }

private:
    std::shared_ptr<const korvel::chunks::PaletteChunk> _chunk;
    std::unordered_map<int, uint32_t> _entries;
    std::array<uint32_t, 256> _byteTable{};
};

}  // namespace lumora
