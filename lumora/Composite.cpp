// Cel composition arithmetic; see Composite.h.
#include "lumora/Composite.h"

#include <algorithm>

namespace lumora::composite {

namespace {

using platform::BlendMode;

uint32_t screen(uint32_t b, uint32_t s) { return b + s - mul255(b, s); }

// Hard light of source s over backdrop b: multiply or screen with twice the source.
uint32_t hardLight(uint32_t b, uint32_t s) { return s < 128 ? mul255(b, s << 1) : screen(b, (s << 1) - 255); }

// One channel of a separable mode, b the backdrop's and s the source's, both 0..255.
uint32_t mix(BlendMode mode, uint32_t b, uint32_t s) {
    switch (mode) {
        case BlendMode::MULTIPLY: return mul255(b, s);
        case BlendMode::SCREEN: return screen(b, s);
        case BlendMode::OVERLAY: return hardLight(s, b);
        case BlendMode::DARKEN: return std::min(b, s);
        case BlendMode::LIGHTEN: return std::max(b, s);
        case BlendMode::HARDLIGHT: return hardLight(b, s);
        case BlendMode::DIFFERENCE: return b > s ? b - s : s - b;
        case BlendMode::ADD: return std::min(b + s, 255u);
        case BlendMode::SUBTRACT: return b > s ? b - s : 0u;
        default: return s;
    }
}

bool separable(BlendMode mode) {
    switch (mode) {
        case BlendMode::MULTIPLY:
        case BlendMode::SCREEN:
        case BlendMode::OVERLAY:
        case BlendMode::DARKEN:
        case BlendMode::LIGHTEN:
        case BlendMode::HARDLIGHT:
        case BlendMode::DIFFERENCE:
        case BlendMode::ADD:
        case BlendMode::SUBTRACT: return true;
        default: return false;
    }
}

// b + (s - b) * t / d with C++'s truncation toward zero, for channels b, s in 0..255.
uint32_t lerp(uint32_t b, uint32_t s, int t, int d) { return uint32_t(int(b) + (int(s) - int(b)) * t / d); }

}  // namespace

uint32_t normal(uint32_t backdrop, uint32_t src, uint32_t opacity) {
    const uint32_t sa = mul255(src >> 24, opacity);
    if (sa == 0) return backdrop;
    const uint32_t ba = backdrop >> 24;
    if (ba == 0) return (sa << 24) | (src & 0x00FFFFFFu);
    if (sa == 255) return src;
    // Over an opaque backdrop the result is opaque: a constant divisor.
    const int ra = ba == 255 ? 255 : int(sa + ba - mul255(ba, sa));
    auto channel = [&](int shift) {
        const uint32_t b = (backdrop >> shift) & 0xFFu, s = (src >> shift) & 0xFFu;
        return (ra == 255 ? lerp(b, s, int(sa), 255) : lerp(b, s, int(sa), ra)) << shift;
    };
    return (uint32_t(ra) << 24) | channel(16) | channel(8) | channel(0);
}

uint32_t blend(uint32_t backdrop, uint32_t src, BlendMode mode, uint32_t opacity) {
    if (mode == BlendMode::ERASE) {
        const uint32_t a = mul255(backdrop >> 24, 255 - mul255(src >> 24, opacity));
        return a == 0 ? 0u : ((a << 24) | (backdrop & 0x00FFFFFFu));
    }
    const uint32_t ba = backdrop >> 24;
    if (!separable(mode) || ba == 0 || (src >> 24) == 0) return normal(backdrop, src, opacity);
    uint32_t mixed = src & 0xFF000000u;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const uint32_t b = (backdrop >> shift) & 0xFFu, s = (src >> shift) & 0xFFu;
        const uint32_t m = mix(mode, b, s);
        mixed |= (ba == 255 ? m : lerp(s, m, int(ba), 255)) << shift;
    }
    return normal(backdrop, mixed, opacity);
}

void drawCel(platform::BitmapData& frame, const platform::BitmapData& cel, int x, int y, BlendMode mode,
             uint32_t opacity) {
    const int frameWidth = frame.width(), celWidth = cel.width();
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = int(std::min<int64_t>(int64_t(x) + celWidth, frameWidth));
    const int y1 = int(std::min<int64_t>(int64_t(y) + cel.height(), frame.height()));
    if (x0 >= x1 || y0 >= y1) return;
    const int w = x1 - x0;
    const bool plain = opacity == 255 && mode != BlendMode::ERASE && !separable(mode);
    for (int row = y0; row < y1; ++row) {
        const uint32_t* s = cel.data() + size_t(row - y) * size_t(celWidth) + size_t(x0 - x);
        uint32_t* d = frame.data() + size_t(row) * size_t(frameWidth) + size_t(x0);
        if (!plain) {
            for (int i = 0; i < w; ++i) d[i] = blend(d[i], s[i], mode, opacity);
            continue;
        }
        // Where every source pixel of a row is empty, opaque, or lies over an empty
        // pixel, normal blending only keeps or replaces: a plain select, which the
        // compiler turns into vector code.
        uint32_t blends = 0;
        for (int i = 0; i < w; ++i) {
            // Bitwise, not short-circuit, so that the loop has no branches to vectorise.
            const uint32_t a = s[i] >> 24;
            blends |= uint32_t(a - 1u < 254u) & uint32_t(d[i] > 0x00FFFFFFu);
        }
        if (blends) {
            for (int i = 0; i < w; ++i) d[i] = normal(d[i], s[i], 255);
        } else {
            for (int i = 0; i < w; ++i) d[i] = (s[i] >> 24) != 0 ? s[i] : d[i];
        }
    }
}

}  // namespace lumora::composite
