// A leaf display object that shows a BitmapData (shared; may be none, then it shows
// nothing). Drawing is nearest-neighbour; smoothing is kept for callers that ask.
#pragma once

#include <memory>

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"

namespace platform {

// Whether the picture's position is rounded to whole target pixels when drawn.
enum class PixelSnapping {
    NEVER,
    ALWAYS,  // always, whatever the scale
    AUTO,    // when drawn unrotated at (nearly) 100 % scale
};

class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<BitmapData> bitmapData = nullptr, PixelSnapping pixelSnapping = PixelSnapping::AUTO,
                    bool smoothing = false)
        : _bitmapData(std::move(bitmapData)), _pixelSnapping(pixelSnapping), _smoothing(smoothing) {}

    const std::shared_ptr<BitmapData>& bitmapData() const { return _bitmapData; }
    void setBitmapData(std::shared_ptr<BitmapData> data) { _bitmapData = std::move(data); }
    PixelSnapping pixelSnapping() const { return _pixelSnapping; }
    void setPixelSnapping(PixelSnapping v) { _pixelSnapping = v; }
    bool smoothing() const { return _smoothing; }
    void setSmoothing(bool v) { _smoothing = v; }

protected:
    void renderSelf(Renderer& renderer, const RenderState& state) const override;
    void coverSelf(CoverageBuilder& coverage, const Matrix& toTarget) const override;
    std::optional<Rectangle> selfBounds() const override;

private:
    std::shared_ptr<BitmapData> _bitmapData;
    PixelSnapping _pixelSnapping;
    bool _smoothing;
};

}  // namespace platform
