// Pixel converters of sprite files.
#include "lumora/Color.h"

#include "lumora/Lumora.h"
#include "lumora/Palette.h"

namespace lumora {

namespace {
uint32_t byteAt(std::span<const uint8_t> bytes, size_t i) { return i < bytes.size() ? bytes[i] : 0u; }
}  // namespace

uint32_t Color::rgba2argb(std::span<const uint8_t> bytes) {
    return byteAt(bytes, 3) << 24 | byteAt(bytes, 0) << 16 | byteAt(bytes, 1) << 8 | byteAt(bytes, 2);
}

uint32_t Color::grayscale2argb(std::span<const uint8_t> bytes) {
    const uint32_t v = byteAt(bytes, 0);
    return byteAt(bytes, 1) << 24 | v << 16 | v << 8 | v;
}

std::optional<uint32_t> Color::indexed2argb(const Lumora& sprite, int index) {
    if (index == sprite.transparentIndex()) return 0u;
    const auto& palette = sprite.get_palette();
    // A sprite without a palette has nothing to look into: its pixels read as a missing entry.
    if (!palette) return 0u;
    const auto& entries = palette->entries();
    if (auto it = entries.find(index); it != entries.end()) return it->second;
    return 0u;
}

}  // namespace lumora
