// A picture in memory: 32-bit ARGB words (alpha in the top byte, not premultiplied),
// row-major, width * height of them. Shared by reference (std::shared_ptr) between
// the display objects and caches that show it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/Geom.h"
#include "platform/display/BlendMode.h"

namespace platform {

class DisplayObject;

class BitmapData {
public:
    // Largest picture, in pixels (512 MiB of them).
    static constexpr size_t MAX_PIXELS = size_t(1) << 27;

    // Negative sizes count as 0. An opaque bitmap (transparent = false) keeps every
    // alpha at 0xFF, whatever is written to it. Throws std::length_error, before
    // allocating, for more than MAX_PIXELS pixels.
    BitmapData(int width, int height, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
    virtual ~BitmapData() = default;

    int width() const { return _width; }
    int height() const { return _height; }
    bool transparent() const { return _transparent; }
    Rectangle rect() const { return {0, 0, double(_width), double(_height)}; }

    // Direct access for hot loops: width * height words, row-major; empty after dispose().
    uint32_t* data() { return _pixels.data(); }
    const uint32_t* data() const { return _pixels.data(); }
    std::span<uint32_t> pixels() { return _pixels; }
    std::span<const uint32_t> pixels() const { return _pixels; }

    // Fills the part of rect inside the picture (rect is truncated to whole pixels).
    void fillRect(const Rectangle& rect, uint32_t color);
    // ARGB of a pixel; 0 outside the picture.
    uint32_t getPixel32(int x, int y) const;
    // RGB of a pixel (alpha dropped); 0 outside.
    uint32_t getPixel(int x, int y) const;
    // Sets RGB and keeps the pixel's alpha; ignored outside.
    void setPixel(int x, int y, uint32_t rgb);
    // Sets ARGB; ignored outside.
    void setPixel32(int x, int y, uint32_t argb);
    // Writes rect row by row from bytes, 4 a pixel in A, R, G, B order; stops at the end
    // of the bytes or of the rect, whichever comes first. Clipped to the picture.
    void setPixels(const Rectangle& rect, std::span<const uint8_t> bytes);
    // Replaces the pixels at destPoint with source's sourceRect (no blending), clipped to both.
    void copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint);

    // Draws source onto this picture: source pixels placed by matrix (none: identity),
    // coloured by colorTransform, then composed with blendMode (none: NORMAL) inside
    // clipRect (this picture's coordinates; none: everywhere). Nearest-neighbour
    // always; smoothing is accepted and ignored. Drawing a bitmap onto itself reads
    // the pixels as they were before the call.
    void draw(const BitmapData& source, const std::optional<Matrix>& matrix = std::nullopt,
              const std::optional<ColorTransform>& colorTransform = std::nullopt,
              std::optional<BlendMode> blendMode = std::nullopt, const std::optional<Rectangle>& clipRect = std::nullopt,
              bool smoothing = false);
    // Draws a display object's tree as if it were at the origin: its own position,
    // scale, rotation, alpha, visibility and mask are not used, its children's are.
    // With a colour transform or a blend mode other than NORMAL the tree is composed
    // on its own first and then drawn as one picture.
    void draw(const DisplayObject& source, const std::optional<Matrix>& matrix = std::nullopt,
              const std::optional<ColorTransform>& colorTransform = std::nullopt,
              std::optional<BlendMode> blendMode = std::nullopt, const std::optional<Rectangle>& clipRect = std::nullopt,
              bool smoothing = false);

    // Batching hints; pixels are always up to date here, so they only count nesting.
    void lock() { ++_locks; }
    void unlock() { if (_locks > 0) --_locks; }

    // Frees the pixels; the bitmap is 0 x 0 afterwards.
    void dispose();

protected:
    // For a subclass that writes every pixel itself, before anything reads them: a
    // transparent picture whose pixels start unset (not cleared first).
    struct Unset {};
    BitmapData(int width, int height, Unset);

    uint32_t fix(uint32_t argb) const { return _transparent ? argb : (argb | 0xFF000000u); }

    // Default-initialises in resize (leaves new words unset); assign still fills.
    template <class T>
    struct UnsetAllocator : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = UnsetAllocator<U>;
        };
        UnsetAllocator() = default;
        template <class U>
        UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
        template <class U>
        void construct(U* p) noexcept {
            ::new (static_cast<void*>(p)) U;
        }
        template <class U, class... Args>
        void construct(U* p, Args&&... args) {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };

    int _width;
    int _height;
    bool _transparent;
    int _locks = 0;
    std::vector<uint32_t, UnsetAllocator<uint32_t>> _pixels;
};

}  // namespace platform
