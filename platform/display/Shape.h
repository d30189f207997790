// A leaf display object that shows its Graphics.
#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"

namespace platform {

class Shape : public DisplayObject {
public:
    Shape() = default;

    Graphics& graphics() { return _graphics; }
    const Graphics& graphics() const { return _graphics; }

protected:
    void renderSelf(Renderer& renderer, const RenderState& state) const override;
    void coverSelf(CoverageBuilder& coverage, const Matrix& toTarget) const override;
    std::optional<Rectangle> selfBounds() const override { return _graphics.bounds(); }
    bool alignedToUnits() const override { return _graphics.alignedToUnits(); }

private:
    Graphics _graphics;
};

}  // namespace platform
