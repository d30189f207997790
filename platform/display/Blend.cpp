// Colour arithmetic; see Blend.h. The separable modes follow the usual definitions
// B(background, source) on channels in 0..1; the result is then composed
// source-over: where the background is transparent the source shows unblended.
#include "platform/display/Blend.h"

#include <algorithm>
#include <cmath>

namespace platform::blend {

namespace {

// Rounds half away from zero, so 127.5 gives 128, and clamps to 0..255; any value at or below 0
// gives 0.
int clampByte(double v) {
    if (!(v > 0.0)) return 0;  // also NaN
    if (v >= 255.0) return 255;
    return static_cast<int>(std::lround(v));
}

// The expanded form of 1 - (1 - b)(1 - s). For example, b = s = 0.5 gives 0.75.
double screen(double b, double s) { return b + s - b * s; }

// The separable blend B(b, s) of one channel in 0..1. Modes without a case here return the source
// unchanged.
double mix(BlendMode mode, double b, double s) {
    switch (mode) {
        case BlendMode::MULTIPLY: return b * s;
        case BlendMode::SCREEN: return screen(b, s);
        case BlendMode::LIGHTEN: return std::max(b, s);
        case BlendMode::DARKEN: return std::min(b, s);
        case BlendMode::DIFFERENCE: return std::abs(b - s);
        case BlendMode::ADD: return std::min(1.0, b + s);
        case BlendMode::SUBTRACT: return std::max(0.0, b - s);
        case BlendMode::INVERT: return 1.0 - b;
        // Multiply with a doubled background when it is dark, otherwise screen. For example, b =
        // 0.75 and s = 0.5 gives screen(0.5, 0.5) = 0.75.
        case BlendMode::OVERLAY: return b <= 0.5 ? 2.0 * b * s : screen(2.0 * b - 1.0, s);
        // The same split as OVERLAY, with the roles swapped: the source picks the branch and is
        // the one that is doubled.
        case BlendMode::HARDLIGHT: return s <= 0.5 ? 2.0 * b * s : screen(b, 2.0 * s - 1.0);
        default: return s;
    }
}

}  // namespace

// Output alpha is sa + da(1 - sa). Each colour is the average of src and dst weighted by sa and
// da(1 - sa). The fast paths cover the cases where one side fully decides the result.
uint32_t over(uint32_t dst, uint32_t src) {
    uint32_t sa = src >> 24;
    if (sa == 255) return src;
    if (sa == 0) return dst;
    uint32_t da = dst >> 24;
    if (da == 0) return src;
    if (da == 255) return overOpaque(dst, src);
    // Alpha and colours scaled by 255 * 255 to stay in integers.
    uint32_t wd = da * (255 - sa);
    // Output alpha times 255. For sa = da = 128: wd = 128 * 127 = 16256 and total = 32640 + 16256
    // = 48896.
    uint32_t total = sa * 255 + wd;
    auto channel = [&](int shift) {
        uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        // Adding total / 2 rounds the weighted mean. With the numbers above, s = 255 and d = 0
        // give 8347648 / 48896 = 170.
        return (s * sa * 255 + d * wd + total / 2) / total;
    };
    // Rounded total / 255. For 48896 this gives 192.
    uint32_t a = (total + 127) / 255;
    return (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

uint32_t transform(uint32_t argb, const ColorTransform& ct) {
    int a = clampByte(double(argb >> 24) * ct.alphaMultiplier + ct.alphaOffset);
    int r = clampByte(double((argb >> 16) & 0xFF) * ct.redMultiplier + ct.redOffset);
    int g = clampByte(double((argb >> 8) & 0xFF) * ct.greenMultiplier + ct.greenOffset);
    int b = clampByte(double(argb & 0xFF) * ct.blueMultiplier + ct.blueOffset);
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

uint32_t compose(uint32_t dst, uint32_t src, BlendMode mode, bool opaqueDst) {
    // On an opaque background the stored alpha byte is ignored and treated as 0xFF.
    if (opaqueDst) dst |= 0xFF000000u;
    switch (mode) {
        case BlendMode::NORMAL:
        case BlendMode::LAYER:
        case BlendMode::SHADER:
            return opaqueDst ? overOpaque(dst, src) : over(dst, src);
        case BlendMode::ALPHA: {
            // Only the background's alpha can change, and an opaque background must stay opaque,
            // so it is returned untouched.
            if (opaqueDst) return dst;
            // For example, background alpha 200 and source alpha 128 give div255(25600) = 100.
            uint32_t a = div255((dst >> 24) * (src >> 24));
            // A fully transparent result is the word 0, so the background's colour bits are
            // dropped.
            return a == 0 ? 0u : ((a << 24) | (dst & 0x00FFFFFFu));
        }
        case BlendMode::ERASE: {
            if (opaqueDst) return dst;
            // The background alpha is scaled by the source's inverse alpha, so a fully opaque
            // source erases the pixel to the word 0.
            uint32_t a = div255((dst >> 24) * (255 - (src >> 24)));
            return a == 0 ? 0u : ((a << 24) | (dst & 0x00FFFFFFu));
        }
        default: break;
    }
    // The remaining modes are computed in doubles on channels in 0..1.
    uint32_t sa8 = src >> 24;
    if (sa8 == 0) return dst;
    double as = sa8 / 255.0;
    double ab = (dst >> 24) / 255.0;
    // Because as > 0 here, ao is at least as, and the division below never divides by zero.
    double ao = as + ab * (1.0 - as);
    uint32_t out = uint32_t(clampByte(ao * 255.0)) << 24;
    for (int shift = 16; shift >= 0; shift -= 8) {
        double s = ((src >> shift) & 0xFF) / 255.0;
        double b = ((dst >> shift) & 0xFF) / 255.0;
        // Where the background is transparent the source keeps its own colour.
        double blended = (1.0 - ab) * s + ab * mix(mode, b, s);
        // The same weighting as over: the blended colour weighted by as, the background weighted
        // by ab(1 - as), divided by ao. For MULTIPLY with b = s = 0.5 and both opaque, this gives
        // 0.25, which becomes byte 64.
        double c = (blended * as + b * ab * (1.0 - as)) / ao;
        out |= uint32_t(clampByte(c * 255.0)) << shift;
    }
    return out;
}

}  // namespace platform::blend
