// A picture as 32-bit ARGB words (alpha in the top byte), row-major, the word 0 being
// fully transparent: the same convention as the game's bitmaps.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace assetkit {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Image() = default;
    Image(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(checkedSize(w, h), fill) {}

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint32_t at(int x, int y) const { return contains(x, y) ? pixels[size_t(y) * width + x] : 0; }
    void set(int x, int y, uint32_t argb) {
        if (contains(x, y)) pixels[size_t(y) * width + x] = argb;
    }
    bool operator==(const Image& other) const = default;

    static size_t checkedSize(int w, int h) {
        if (w < 0 || h < 0 || w > 8192 || h > 8192) throw std::invalid_argument("image size out of range");
        return size_t(w) * size_t(h);
    }
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const Rect& other) const = default;
};

// Bounds of the pixels that are not the word 0; empty when there are none.
Rect opaqueBounds(const Image& image);
Image crop(const Image& image, const Rect& rect);
// Draws src at (x, y): every non-zero pixel replaces the one below (pixel art has no blending).
void stamp(Image& dst, const Image& src, int x, int y);
// Nearest-neighbour enlargement by a whole factor.
Image enlarge(const Image& image, int factor);

inline uint8_t alphaOf(uint32_t argb) { return uint8_t(argb >> 24); }
inline uint8_t redOf(uint32_t argb) { return uint8_t(argb >> 16); }
inline uint8_t greenOf(uint32_t argb) { return uint8_t(argb >> 8); }
inline uint8_t blueOf(uint32_t argb) { return uint8_t(argb); }
inline uint32_t argb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

}  // namespace assetkit
