// Per-pixel colour arithmetic of the compositor and BitmapData::draw, on
// unpremultiplied ARGB words: colour transforms, display alpha and the blend
// modes. Kept inline where the hot loops need it.
#pragma once

#include <cstdint>

#include "platform/Geom.h"
#include "platform/display/BlendMode.h"

namespace platform::blend {

// Rounded x / 255 for x in 0 .. 65535.
inline uint32_t div255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Multiplies the alpha of src by a256 / 256 (a256 in 0..256).
inline uint32_t scaleAlpha(uint32_t src, uint32_t a256) {
    uint32_t a = ((src >> 24) * a256 + 128) >> 8;
    return (a << 24) | (src & 0x00FFFFFFu);
}

// The source over an opaque background; the result is opaque. Red and blue go
// through one multiply in two 16-bit lanes; each lane is rounded like div255.
inline uint32_t overOpaque(uint32_t dst, uint32_t src) {
    uint32_t sa = src >> 24;
    if (sa == 255) return src;
    if (sa == 0) return dst | 0xFF000000u;
    uint32_t ia = 255 - sa;
    uint32_t rb = (src & 0xFF00FFu) * sa + (dst & 0xFF00FFu) * ia + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    uint32_t g = ((src >> 8) & 0xFFu) * sa + ((dst >> 8) & 0xFFu) * ia + 0x80u;
    g = ((g + (g >> 8)) >> 8) & 0xFFu;
    return 0xFF000000u | rb | (g << 8);
}

// The source over a background that may be transparent.
uint32_t over(uint32_t dst, uint32_t src);

// Applies a colour transform: each channel times its multiplier plus its offset,
// rounded and clamped to 0..255.
uint32_t transform(uint32_t argb, const ColorTransform& ct);

// Composes src onto dst with a blend mode. An opaque background keeps alpha 0xFF;
// on a transparent one, a result with alpha 0 is the word 0.
uint32_t compose(uint32_t dst, uint32_t src, BlendMode mode, bool opaqueDst);

}  // namespace platform::blend
