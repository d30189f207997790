// Fill commands of Graphics; see Graphics.h.
#include "platform/display/Graphics.h"

#include <algorithm>
#include <cmath>

#include "platform/display/BitmapData.h"
#include "platform/display/Renderer.h"

namespace platform {

void Graphics::beginFill(uint32_t color, double alpha) {
    Fill f;
    // The colour keeps only its low 24 bits, so any alpha byte in the argument is dropped; a NaN
    // alpha becomes 0 and others are clamped, so 1.5 becomes 1.0.
    f.color = color & 0xFFFFFFu;
    f.alpha = std::isnan(alpha) ? 0.0 : std::clamp(alpha, 0.0, 1.0);
    // Each begin starts a new fill at the back of the list, and drawRect always adds to the back
    // one.
    _fills.push_back(std::move(f));
    _filling = true;
}

void Graphics::beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const std::optional<Matrix>& matrix, bool repeat,
                               bool smooth) {
    Fill f;
    f.bitmap = std::move(bitmap);
    f.matrix = matrix.value_or(Matrix{});
    f.repeat = repeat;
    f.smooth = smooth;
    _fills.push_back(std::move(f));
    _filling = true;
}

void Graphics::drawRect(double x, double y, double width, double height) {
    // Before any begin the list may be empty, so this check keeps back() from being reached; after
    // endFill, rectangles are ignored.
    if (!_filling) return;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height)) return;
    // Negative sizes are turned around, e.g. x 10 and width -4 become x 6 and width 4.
    if (width < 0) { x += width; width = -width; }
    if (height < 0) { y += height; height = -height; }
    _fills.back().rects.push_back({x, y, width, height});
}

void Graphics::endFill() { _filling = false; }

void Graphics::clear() {
    _fills.clear();
    _filling = false;
}

bool Graphics::alignedToUnits() const {
    // NaN fails the first test and infinity fails the bound, so neither counts as whole.
    auto whole = [](double v) { return v == std::floor(v) && std::abs(v) < 1e7; };
    for (const Fill& f : _fills) {
        if (f.bitmap) {
            const Matrix& m = f.matrix;
            // Solid fills have no matrix to check; a bitmap matrix must have no skew, nonzero
            // whole scales and whole offsets.
            if (m.b != 0 || m.c != 0 || m.a == 0 || m.d == 0 || !whole(m.a) || !whole(m.d) || !whole(m.tx) || !whole(m.ty))
                return false;
        }
        for (const Rectangle& r : f.rects)
            if (!whole(r.x) || !whole(r.y) || !whole(r.width) || !whole(r.height)) return false;
    }
    return true;
}

std::optional<Rectangle> Graphics::bounds() const {
    std::optional<Rectangle> box;
    for (const Fill& f : _fills) {
        for (const Rectangle& r : f.rects) {
            // The first rectangle starts the box; for example, {0,0,2,2} and then {5,1,1,3} grow
            // it to x1 6 and y1 4, giving {0,0,6,4}.
            if (!box) {
                box = r;
                continue;
            }
            double x0 = std::min(box->x, r.x), y0 = std::min(box->y, r.y);
            double x1 = std::max(box->x + box->width, r.x + r.width), y1 = std::max(box->y + box->height, r.y + r.height);
            box = Rectangle{x0, y0, x1 - x0, y1 - y0};
        }
    }
    return box;
}

void Graphics::render(Renderer& renderer, const RenderState& state) const {
    // Fills are drawn in the order they were begun, so later fills are drawn over earlier ones.
    for (const auto& fill : _fills) renderer.drawFill(fill, state);
}

void Graphics::cover(CoverageBuilder& coverage, const Matrix& toTarget) const {
    // Only the rectangles count here, so even a fill with zero alpha adds coverage.
    for (const auto& fill : _fills)
        for (const auto& r : fill.rects) coverage.addRect(r, toTarget);
}

}  // namespace platform
