// Cel decoding: raw pixel bytes of the file's colour depth to ARGB words.
#include "lumora/Cel.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>

#include "korvel/ByteInput.h"
#include "lumora/Color.h"
#include "lumora/Lumora.h"
#include "lumora/Palette.h"

namespace lumora {

namespace {

int bytesPerPixel(int colorDepth) {
    switch (colorDepth) {
        case 32: return 4;
        case 16: return 2;
        case 8: return 1;
        default: return 0;
    }
}

// The cel's width, after checking that its pixel data holds every pixel; runs before the
// base bitmap is allocated, so a cel that claims more pixels than its data holds fails
// without reserving memory for them.
int checkedWidth(const Lumora& sprite, const korvel::chunks::CelChunk& chunk) {
    const size_t pixels = size_t(std::max(chunk.width, 0)) * size_t(std::max(chunk.height, 0));
    const size_t need = pixels * size_t(bytesPerPixel(sprite.get_korvel()->header->colorDepth));
    const size_t have = chunk.rawData ? chunk.rawData->size() : 0;
    if (need > have)
        throw korvel::EndOfData("a cel of " + std::to_string(chunk.width) + " x " + std::to_string(chunk.height) +
                                " pixels holds " + std::to_string(have) + " bytes, " + std::to_string(need) +
                                " wanted");
    // With no bytes to read (an unknown colour depth) nothing else bounds the size.
    if (pixels > Lumora::MAX_PIXELS)
        throw std::length_error("Cel too large: " + std::to_string(chunk.width) + " x " + std::to_string(chunk.height));
    return chunk.width;
}

}  // namespace

Cel::Cel(const Lumora& sprite, std::shared_ptr<const korvel::chunks::CelChunk> chunk)
    : platform::BitmapData(checkedWidth(sprite, *chunk), chunk->height, Unset{}), _chunk(std::move(chunk)) {
    const int bpp = bytesPerPixel(sprite.get_korvel()->header->colorDepth);
    // The base leaves the pixels unset: every way on from here writes all of them.
    if (_pixels.empty()) return;
    if (bpp == 0) {
        std::fill(_pixels.begin(), _pixels.end(), 0u);
        return;
    }

    // Words go straight into the bitmap, row by row from the top-left corner.
    const uint8_t* in = _chunk->rawData->data();
    uint32_t* out = _pixels.data();
    const size_t count = _pixels.size();
    switch (bpp) {
        case 4:
            if constexpr (std::endian::native == std::endian::little) {
                // Bytes R, G, B, A read as one little-endian word are 0xAABBGGRR: the same
                // word as Color::rgba2argb with red and blue swapped, in a loop the compiler
                // turns into vector code.
                for (size_t i = 0; i < count; ++i, in += 4) {
                    uint32_t w;
                    std::memcpy(&w, in, 4);
                    out[i] = (w & 0xFF00FF00u) | ((w >> 16) & 0xFFu) | ((w & 0xFFu) << 16);
                }
            } else {
                for (size_t i = 0; i < count; ++i, in += 4) out[i] = Color::rgba2argb({in, 4});
            }
            break;
        case 2:
            for (size_t i = 0; i < count; ++i, in += 2) out[i] = Color::grayscale2argb({in, 2});
            break;
        case 1: {
            // The same words as Color::indexed2argb gives for each byte, looked up in one table.
            std::array<uint32_t, 256> table{};
            if (const auto& palette = sprite.get_palette()) table = palette->byteTable();
            const int transparent = sprite.transparentIndex();
            if (transparent >= 0 && transparent < int(table.size())) table[size_t(transparent)] = 0;
            for (size_t i = 0; i < count; ++i) out[i] = table[in[i]];
            break;
        }
    }
}

}  // namespace lumora
