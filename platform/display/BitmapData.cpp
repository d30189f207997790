// Pixel operations of BitmapData; see BitmapData.h.
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/display/Blend.h"
#include "platform/display/Renderer.h"

namespace platform {

namespace {

struct IntRect {
    int x0, y0, x1, y1;  // half-open
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Truncates toward zero like the rest of the game's float-to-int conversions;
// values beyond any picture are held at +-2^30 so sums cannot overflow.
int truncate(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, -1073741824.0, 1073741824.0));
}

IntRect toInt(const Rectangle& r) {
    int x = truncate(r.x), y = truncate(r.y);
    return {x, y, x + std::max(0, truncate(r.width)), y + std::max(0, truncate(r.height))};
}

IntRect clip(IntRect r, int w, int h) {
    return {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, w), std::min(r.y1, h)};
}

}  // namespace

BitmapData::BitmapData(int width, int height, bool transparent, uint32_t fillColor)
    : _width(std::max(0, width)), _height(std::max(0, height)), _transparent(transparent) {
    if (static_cast<size_t>(_width) * static_cast<size_t>(_height) > MAX_PIXELS)
        throw std::length_error("BitmapData too large: " + std::to_string(_width) + " x " + std::to_string(_height));
    _pixels.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height), fix(fillColor));
}

BitmapData::BitmapData(int width, int height, Unset)
    : _width(std::max(0, width)), _height(std::max(0, height)), _transparent(true) {
    if (static_cast<size_t>(_width) * static_cast<size_t>(_height) > MAX_PIXELS)
        throw std::length_error("BitmapData too large: " + std::to_string(_width) + " x " + std::to_string(_height));
    _pixels.resize(static_cast<size_t>(_width) * static_cast<size_t>(_height));
}

void BitmapData::fillRect(const Rectangle& rect, uint32_t color) {
    IntRect r = clip(toInt(rect), _width, _height);
    if (r.empty()) return;
    color = fix(color);
    for (int y = r.y0; y < r.y1; ++y)
        std::fill(_pixels.begin() + size_t(y) * _width + r.x0, _pixels.begin() + size_t(y) * _width + r.x1, color);
}

uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    return _pixels[size_t(y) * _width + x];
}

uint32_t BitmapData::getPixel(int x, int y) const { return getPixel32(x, y) & 0x00FFFFFFu; }

void BitmapData::setPixel(int x, int y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint32_t& p = _pixels[size_t(y) * _width + x];
    p = fix((p & 0xFF000000u) | (rgb & 0x00FFFFFFu));
}

void BitmapData::setPixel32(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    _pixels[size_t(y) * _width + x] = fix(argb);
}

void BitmapData::setPixels(const Rectangle& rect, std::span<const uint8_t> bytes) {
    IntRect r = toInt(rect);
    if (r.empty()) return;
    // Bytes are laid out over the whole rect; only the part inside the picture is written.
    size_t at = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            if (at + 4 > bytes.size()) return;
            uint32_t argb = (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) |
                            (uint32_t(bytes[at + 2]) << 8) | uint32_t(bytes[at + 3]);
            at += 4;
            setPixel32(x, y, argb);
        }
    }
}

void BitmapData::copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint) {
    IntRect wanted = toInt(sourceRect);
    IntRect s = clip(wanted, source._width, source._height);
    if (s.empty()) return;
    // Where the clipped source lands, then clip that to this picture.
    int dx = truncate(destPoint.x) + (s.x0 - wanted.x0);
    int dy = truncate(destPoint.y) + (s.y0 - wanted.y0);
    IntRect d = clip({dx, dy, dx + (s.x1 - s.x0), dy + (s.y1 - s.y0)}, _width, _height);
    if (d.empty()) return;
    int sx = s.x0 + (d.x0 - dx), sy = s.y0 + (d.y0 - dy);
    int w = d.x1 - d.x0, h = d.y1 - d.y0;
    auto copyRow = [&](const uint32_t* src, uint32_t* dst) {
        if (_transparent) std::copy(src, src + w, dst);
        else std::transform(src, src + w, dst, [](uint32_t p) { return p | 0xFF000000u; });
    };
    if (&source == this) {
        // Overlapping rows of one picture: go through a copy so the result is as if
        // read entirely before writing.
        std::vector<uint32_t> rows(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            std::copy_n(_pixels.data() + size_t(sy + y) * _width + sx, w, rows.data() + size_t(y) * w);
        for (int y = 0; y < h; ++y) copyRow(rows.data() + size_t(y) * w, _pixels.data() + size_t(d.y0 + y) * _width + d.x0);
        return;
    }
    for (int y = 0; y < h; ++y)
        copyRow(source._pixels.data() + size_t(sy + y) * source._width + sx,
                _pixels.data() + size_t(d.y0 + y) * _width + d.x0);
}

namespace {

std::optional<PixelBox> clipBox(const std::optional<Rectangle>& clipRect) {
    if (!clipRect) return std::nullopt;
    const Rectangle& r = *clipRect;
    if (!(r.width > 0) || !(r.height > 0)) return PixelBox{};
    auto edge = [](double v) { return static_cast<int>(std::clamp(std::ceil(v - 0.5), -1e9, 1e9)); };
    return PixelBox{edge(r.x), edge(r.y), edge(r.x + r.width), edge(r.y + r.height)};
}

Renderer& drawRenderer() {
    thread_local Renderer renderer;
    return renderer;
}

// The whole-pixel offset of a matrix that only moves pictures by whole pixels; none
// for any other matrix. Offsets are bounded so that an offset plus any picture's
// size stays far inside int.
std::optional<std::pair<int, int>> wholeOffset(const Matrix& m) {
    if (m.a != 1.0 || m.b != 0.0 || m.c != 0.0 || m.d != 1.0) return std::nullopt;
    auto whole = [](double v) { return std::abs(v) <= 536870912.0 && v == std::floor(v); };
    if (!whole(m.tx) || !whole(m.ty)) return std::nullopt;
    return std::pair{static_cast<int>(m.tx), static_cast<int>(m.ty)};
}

// Source-over of source moved by (dx, dy), row by row inside clip: the words the
// compositor gives for the same draw (a target pixel takes the source pixel its
// centre falls on), without its per-column tables and per-pixel calls. A row where
// every pixel is either replaced or kept (opaque or fully transparent source pixels,
// or any source pixel over a fully transparent one) is written with a plain select,
// which the compiler turns into vector code; other rows blend pixel by pixel.
void drawOffset(RenderTarget target, const BitmapData& source, int dx, int dy, std::optional<PixelBox> clip) {
    PixelBox box{0, 0, target.width, target.height};
    if (clip) box = clip->intersect(box);
    box = box.intersect({dx, dy, dx + source.width(), dy + source.height()});
    if (box.empty()) return;
    const int w = box.x1 - box.x0;
    const bool opaque = target.opaque;
    for (int y = box.y0; y < box.y1; ++y) {
        const uint32_t* src = source.data() + size_t(y - dy) * size_t(source.width()) + (box.x0 - dx);
        uint32_t* dst = target.pixels + size_t(y) * size_t(target.stride) + box.x0;
        // On an opaque target every partly transparent source pixel blends; on a
        // transparent one, only those over a pixel that is not fully transparent.
        uint32_t blends = 0;
        for (int i = 0; i < w; ++i) {
            const uint32_t a = src[i] >> 24;
            const uint32_t da = opaque ? 1u : dst[i] >> 24;
            blends |= uint32_t(a != 0 && a != 255 && da != 0);
        }
        if (!blends) {
            for (int i = 0; i < w; ++i) dst[i] = (src[i] >> 24) != 0 ? src[i] : dst[i];
            continue;
        }
        for (int i = 0; i < w; ++i) {
            const uint32_t s = src[i], a = s >> 24;
            if (a == 0) continue;
            if (a == 255) dst[i] = s;
            else if (opaque) dst[i] = blend::overOpaque(dst[i], s);
            else if ((dst[i] >> 24) == 0) dst[i] = s;
            else dst[i] = blend::over(dst[i], s);
        }
    }
}

bool identity(const ColorTransform& ct) {
    return ct.redMultiplier == 1 && ct.greenMultiplier == 1 && ct.blueMultiplier == 1 && ct.alphaMultiplier == 1 &&
           ct.redOffset == 0 && ct.greenOffset == 0 && ct.blueOffset == 0 && ct.alphaOffset == 0;
}

}  // namespace

void BitmapData::draw(const BitmapData& source, const std::optional<Matrix>& matrix,
                      const std::optional<ColorTransform>& colorTransform, std::optional<BlendMode> blendMode,
                      const std::optional<Rectangle>& clipRect, bool) {
    if (_pixels.empty() || source._pixels.empty()) return;
    if (&source == this) {
        BitmapData copy(source._width, source._height, source._transparent, 0);
        copy._pixels = _pixels;
        draw(copy, matrix, colorTransform, blendMode, clipRect);
        return;
    }
    RenderState state;
    state.matrix = matrix.value_or(Matrix{});
    state.blend = blendMode.value_or(BlendMode::NORMAL);
    state.colorTransform = colorTransform && !identity(*colorTransform) ? &*colorTransform : nullptr;
    // Placing a sprite's layers: a plain source-over at a whole-pixel offset.
    const bool normal =
        state.blend == BlendMode::NORMAL || state.blend == BlendMode::LAYER || state.blend == BlendMode::SHADER;
    if (normal && !state.colorTransform) {
        if (auto offset = wholeOffset(state.matrix)) {
            drawOffset(RenderTarget::of(*this), source, offset->first, offset->second, clipBox(clipRect));
            return;
        }
    }
    drawRenderer().drawBitmapTo(RenderTarget::of(*this), source, state, clipBox(clipRect));
}

void BitmapData::draw(const DisplayObject& source, const std::optional<Matrix>& matrix,
                      const std::optional<ColorTransform>& colorTransform, std::optional<BlendMode> blendMode,
                      const std::optional<Rectangle>& clipRect, bool) {
    if (_pixels.empty()) return;
    BlendMode mode = blendMode.value_or(BlendMode::NORMAL);
    bool plain = (mode == BlendMode::NORMAL || mode == BlendMode::SHADER) &&
                 (!colorTransform || identity(*colorTransform));
    Matrix m = matrix.value_or(Matrix{});
    if (plain) {
        drawRenderer().renderTree(source, RenderTarget::of(*this), m, 1.0, clipBox(clipRect));
        return;
    }
    // Composed on its own, then drawn as one picture with the colour transform and mode.
    BitmapData layer(_width, _height, true, 0);
    drawRenderer().renderTree(source, RenderTarget::of(layer), m, 1.0, clipBox(clipRect));
    draw(layer, std::nullopt, colorTransform, mode, clipRect);
}

void BitmapData::dispose() {
    _pixels.clear();
    _pixels.shrink_to_fit();
    _width = 0;
    _height = 0;
}

}  // namespace platform
