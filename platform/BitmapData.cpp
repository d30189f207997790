// Pixel operations of BitmapData; see BitmapData.h.
#include "BitmapData.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

struct IntRect {
    // Right and bottom are excluded, so x0 == x1 means no columns.
    int x0, y0, x1, y1;  // half-open
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Truncates toward zero like the rest of the game's float-to-int conversions.
IntRect toInt(const Rectangle& r) {
    auto t = [](double v) {
        // Infinity maps to 2^30 and minus infinity to -2^30. NaN also falls to -2^30, because NaN
        // > 0 is false.
        if (!std::isfinite(v)) return v > 0 ? 1 << 30 : -(1 << 30);
        // Clamping first keeps the cast in int range. For example, 2.7 gives 2 and -2.7 gives -2.
        return static_cast<int>(std::clamp(v, -1e9, 1e9));
    };
    int x = t(r.x), y = t(r.y);
    // A negative width or height gives an empty rectangle at (x, y).
    return {x, y, x + std::max(0, t(r.width)), y + std::max(0, t(r.height))};
}

IntRect clip(IntRect r, int w, int h) {
    // A rectangle wholly outside can come out with x0 > x1; empty() treats that as nothing.
    return {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, w), std::min(r.y1, h)};
}

}  // namespace

BitmapData::BitmapData(int width, int height, bool transparent, uint32_t fillColor)
    : _width(std::max(0, width)), _height(std::max(0, height)), _transparent(transparent) {
    // Negative sizes give a 0 x 0 picture, and every pixel starts as the fill colour passed
    // through fix.
    _pixels.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height), fix(fillColor));
}

void BitmapData::fillRect(const Rectangle& rect, uint32_t color) {
    IntRect r = clip(toInt(rect), _width, _height);
    if (r.empty()) return;
    color = fix(color);
    for (int y = r.y0; y < r.y1; ++y)
        std::fill(_pixels.begin() + size_t(y) * _width + r.x0, _pixels.begin() + size_t(y) * _width + r.x1, color);
}

uint32_t BitmapData::getPixel32(int x, int y) const {
    // Reads outside the picture give 0 instead of failing.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    return _pixels[size_t(y) * _width + x];
}

uint32_t BitmapData::getPixel(int x, int y) const { return getPixel32(x, y) & 0x00FFFFFFu; }

void BitmapData::setPixel(int x, int y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint32_t& p = _pixels[size_t(y) * _width + x];
    // Only the colour is replaced; the pixel's alpha byte is kept.
    p = fix((p & 0xFF000000u) | (rgb & 0x00FFFFFFu));
}

void BitmapData::setPixel32(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    _pixels[size_t(y) * _width + x] = fix(argb);
}

void BitmapData::setPixels(const Rectangle& rect, std::span<const uint8_t> bytes) {
    // The rectangle is not clipped. Pixels outside the picture still use up their 4 bytes, and
    // setPixel32 drops them.
    IntRect r = toInt(rect);
    size_t at = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            // Bytes run out mid-rectangle: the rest of the rectangle keeps its old pixels.
            if (at + 4 > bytes.size()) return;
            // Each pixel is 4 bytes in alpha, red, green, blue order.
            uint32_t argb = (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) |
                            (uint32_t(bytes[at + 2]) << 8) | uint32_t(bytes[at + 3]);
            at += 4;
            setPixel32(x, y, argb);
        }
    }
}

void BitmapData::copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint) {
    IntRect s = clip(toInt(sourceRect), source._width, source._height);
    // Where the clipped source lands, then clip that to this picture.
    int dx = static_cast<int>(destPoint.x) + (s.x0 - toInt(sourceRect).x0);
    int dy = static_cast<int>(destPoint.y) + (s.y0 - toInt(sourceRect).y0);
    IntRect d = clip({dx, dy, dx + (s.x1 - s.x0), dy + (s.y1 - s.y0)}, _width, _height);
    if (d.empty() || s.empty()) return;
    // When the destination is clipped too, the source start moves by the same amount.
    int sx = s.x0 + (d.x0 - dx), sy = s.y0 + (d.y0 - dy);
    // A copy first, so that copying a bitmap onto itself with overlap is well defined.
    std::vector<uint32_t> rows;
    rows.reserve(size_t(d.x1 - d.x0) * size_t(d.y1 - d.y0));
    for (int y = 0; y < d.y1 - d.y0; ++y) {
        const uint32_t* src = source._pixels.data() + size_t(sy + y) * source._width + sx;
        rows.insert(rows.end(), src, src + (d.x1 - d.x0));
    }
    size_t at = 0;
    for (int y = d.y0; y < d.y1; ++y)
        for (int x = d.x0; x < d.x1; ++x) _pixels[size_t(y) * _width + x] = fix(rows[at++]);
}

void BitmapData::dispose() {
    // shrink_to_fit asks the vector to release its storage as well as empty it; the sizes become 0
    // x 0, so later reads give 0 and writes are dropped.
    _pixels.clear();
    _pixels.shrink_to_fit();
    _width = 0;
    _height = 0;
}

}  // namespace platform
