// How a frame's cels are laid over each other: per-pixel arithmetic on straight (not
// premultiplied) ARGB words in whole numbers, rounded as the sprite editor rounds, so
// that a composed frame equals the editor's own export pixel for pixel. Only the sprite
// player composes this way; the display list and BitmapData::draw keep platform/display/Blend.
//
// Normal blending, worked out from the editor's exports: the source's alpha is first
// scaled by the opacity (a rounded product), the result's alpha is
// sa + ba - sa * ba / 255 (rounded product), and each colour channel moves from the
// backdrop towards the source by (s - b) * sa / ra, truncated toward zero. Over an
// empty backdrop the source is taken as it is (its alpha scaled).
//
// The separable modes (multiply, screen, overlay, darken, lighten, hard light,
// difference, addition, subtract) blend each channel in 8-bit whole numbers with the
// usual definitions B(b, s) (products rounded like the alpha), and the blended colour
// is then composed with the normal arithmetic above. Where the backdrop is partly
// transparent the source's colour is first mixed towards B by the backdrop's alpha
// (s + (B - s) * ba / 255, truncated), so over an empty backdrop the source shows
// unblended.
#pragma once

#include <cstdint>

#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"

namespace lumora::composite {

// a * b / 255 rounded to the nearest whole number, for a and b in 0..255.
inline uint32_t mul255(uint32_t a, uint32_t b) {
    const uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// src over backdrop, src's alpha scaled by opacity (0..255).
uint32_t normal(uint32_t backdrop, uint32_t src, uint32_t opacity);

// src composed onto backdrop with mode, src's alpha scaled by opacity (0..255). ERASE
// lowers the backdrop's alpha by the source's; NORMAL, LAYER, SHADER, and the modes
// the layer table never gives (ALPHA, INVERT), compose normally.
uint32_t blend(uint32_t backdrop, uint32_t src, platform::BlendMode mode, uint32_t opacity);

// The opacity a cel is drawn with: its layer's opacity times its own, rounded.
inline uint32_t celOpacity(int layerOpacity, int celOpacity) {
    auto byte = [](int v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    return mul255(byte(layerOpacity), byte(celOpacity));
}

// Draws cel onto frame (a transparent picture) with the cel's top-left corner at
// (x, y), clipped to the frame.
void drawCel(platform::BitmapData& frame, const platform::BitmapData& cel, int x, int y, platform::BlendMode mode,
             uint32_t opacity);

}  // namespace lumora::composite
