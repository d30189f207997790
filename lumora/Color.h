// The three pixel converters of sprite files: RGBA, grayscale and indexed pixels to
// 32-bit ARGB words (alpha in the top byte, not premultiplied). Inline: cel decoding
// runs them once per pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace lumora {

class Lumora;

class Color {
public:
    Color() = delete;

    // Bytes red, green, blue, alpha; a byte missing from a shorter input counts as 0.
    static uint32_t rgba2argb(std::span<const uint8_t> bytes) {
        return byteAt(bytes, 3) << 24 | byteAt(bytes, 0) << 16 | byteAt(bytes, 1) << 8 | byteAt(bytes, 2);
    }
    // Bytes value (grey level), alpha; a missing byte counts as 0.
    static uint32_t grayscale2argb(std::span<const uint8_t> bytes) {
        const uint32_t v = byteAt(bytes, 0);
        return byteAt(bytes, 1) << 24 | v << 16 | v << 8 | v;
    }
    // The palette's word for index; 0 for the header's transparent index, for an index the
    // palette lacks, and when the sprite has no palette. Always holds a value.
    static std::optional<uint32_t> indexed2argb(const Lumora& sprite, int index);

private:
    static uint32_t byteAt(std::span<const uint8_t> bytes, size_t i) { return i < bytes.size() ? bytes[i] : 0u; }
};

}  // namespace lumora
