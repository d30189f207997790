// What a Bitmap shows: its picture, placed by its pixel snapping; see Bitmap.h.
#include "platform/display/Bitmap.h"

#include <cmath>

#include "platform/display/Renderer.h"

namespace platform {

std::optional<Rectangle> Bitmap::selfBounds() const {
    if (!_bitmapData) return std::nullopt;
    return Rectangle{0, 0, double(_bitmapData->width()), double(_bitmapData->height())};
}

void Bitmap::renderSelf(Renderer& renderer, const RenderState& state) const {
    if (!_bitmapData) return;
    RenderState s = state;
    Matrix& m = s.matrix;
    bool snap = _pixelSnapping == PixelSnapping::ALWAYS;
    const bool unrotated = m.b == 0.0 && m.c == 0.0;
    // AUTO snaps only when the matrix is unrotated and each scale is within 0.001 of ±1. The scale
    // is then set to exactly ±1, keeping its sign so mirroring survives: a = -0.9995 becomes -1.
    if (_pixelSnapping == PixelSnapping::AUTO && unrotated && std::abs(std::abs(m.a) - 1.0) < 0.001 &&
        std::abs(std::abs(m.d) - 1.0) < 0.001) {
        m.a = m.a < 0 ? -1.0 : 1.0;
        m.d = m.d < 0 ? -1.0 : 1.0;
        snap = true;
    }
    if (snap) {
        // This rounds half up, so tx 10.5 becomes 11 and -2.5 becomes -2.
        m.tx = std::floor(m.tx + 0.5);
        m.ty = std::floor(m.ty + 0.5);
    }
    renderer.drawBitmap(*_bitmapData, s);
}

void Bitmap::coverSelf(CoverageBuilder& coverage, const Matrix& toTarget) const {
    // Coverage is the whole picture rectangle, whatever its pixels' alpha.
    if (auto r = selfBounds()) coverage.addRect(*r, toTarget);
}

}  // namespace platform
