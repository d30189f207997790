// What Shape and Sprite share: a display object that shows its own Graphics (below
// its children, when it has any). Base is the display object it extends.
#pragma once

#include <optional>

#include "platform/Geom.h"
#include "platform/display/Graphics.h"

namespace platform {

template <typename Base>
class WithGraphics : public Base {
public:
    Graphics& graphics() { return _graphics; }
    const Graphics& graphics() const { return _graphics; }

protected:
    void renderSelf(Renderer& renderer, const RenderState& state) const override { _graphics.render(renderer, state); }
    void coverSelf(CoverageBuilder& coverage, const Matrix& toTarget) const override {
        _graphics.cover(coverage, toTarget);
    }
    std::optional<Rectangle> selfBounds() const override { return _graphics.bounds(); }
    bool alignedToUnits() const override { return _graphics.alignedToUnits(); }

private:
    Graphics _graphics;
};

}  // namespace platform
