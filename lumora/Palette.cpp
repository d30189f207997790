// Palette chunk to ARGB words.
#include "lumora/Palette.h"

namespace lumora {

Palette::Palette(std::shared_ptr<const korvel::chunks::PaletteChunk> chunk) : _chunk(std::move(chunk)) {
    for (const auto& [index, entry] : _chunk->entries) {
        // Each channel is masked to one byte. For example, alpha 255, red 16, green 32 and blue 48
        // give 0xFF102030.
        _entries[index] = uint32_t(entry.alpha & 0xFF) << 24 | uint32_t(entry.red & 0xFF) << 16 |
                          uint32_t(entry.green & 0xFF) << 8 | uint32_t(entry.blue & 0xFF);
        // Only indices 0 to 255 reach the byte table; other entries stay in the map alone.
        if (index >= 0 && index < int(_byteTable.size())) _byteTable[size_t(index)] = _entries[index];
    }
}

int Palette::size() const { return _chunk->paletteSize; }

}  // namespace lumora
