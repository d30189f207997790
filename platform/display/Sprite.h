// Sprite: a container with its own Graphics, drawn below its children. MovieClip is
// a plain Sprite here (no timeline).
#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"

namespace platform {

class Sprite : public DisplayObjectContainer {
public:
    Sprite() = default;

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

class MovieClip : public Sprite {
public:
    MovieClip() = default;
};

}  // namespace platform
