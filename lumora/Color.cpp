// Pixel converters of sprite files.
#include "lumora/Color.h"

#include "lumora/Lumora.h"
#include "lumora/Palette.h"

namespace lumora {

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
