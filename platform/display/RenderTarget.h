// What the compositor draws into: a block of ARGB pixels (the window's frame buffer,
// a BitmapData, or the small picture of an enlarged subtree), and boxes of its pixels.
#pragma once

#include <cstdint>

namespace platform {

class BitmapData;

// Pixels to draw into: width * height words, rows `stride` words apart.
struct RenderTarget {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    // An opaque target keeps every alpha at 0xFF.
    bool opaque = true;

    static RenderTarget of(BitmapData& bitmap);
};

// A half-open box of target pixels.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    PixelBox intersect(const PixelBox& o) const;
};

}  // namespace platform
