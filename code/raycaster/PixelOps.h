// Pixel helpers shared by the renderer's passes: texel reads with the platform's
// rule (0 outside the image) and the fog scaling with a precomputed factor.
#pragma once

#include <cstdint>

#include "code/raycaster/Numeric.h"
#include "platform/display/BitmapData.h"

namespace raycaster {

// Every pixel of the renderer's own bitmap is opaque.
inline constexpr uint32_t OPAQUE_BLACK = 0xFF000000u;

inline uint32_t texel(const platform::BitmapData& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return 0;
    return image.data()[size_t(y) * size_t(image.width()) + size_t(x)];
}

// Each of alpha, red, green and blue becomes int(channel * f) AND 255.
inline uint32_t fogWithFactor(uint32_t color, double f) {
    auto channel = [f](uint32_t c) { return uint32_t(truncToInt(double(c & 0xFFu) * f)) & 0xFFu; };
    return (channel(color >> 24) << 24) | (channel(color >> 16) << 16) | (channel(color >> 8) << 8) | channel(color);
}

// fogWithFactor for 0 <= f <= 1, where no product leaves 0..255: what the wall pass
// (distances above 1) and the floor pass (row distances of magnitude 1 or more) use.
inline uint32_t fogUnit(uint32_t color, double f) {
    auto channel = [f](uint32_t c) { return uint32_t(static_cast<int>(double(c & 0xFFu) * f)); };
    return (channel(color >> 24) << 24) | (channel(color >> 16) << 16) | (channel(color >> 8) << 8) | channel(color);
}

}  // namespace raycaster
