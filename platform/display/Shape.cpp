// What a Shape shows: its Graphics; see Shape.h.
#include "platform/display/Shape.h"

namespace platform {

void Shape::renderSelf(Renderer& renderer, const RenderState& state) const { _graphics.render(renderer, state); }

void Shape::coverSelf(CoverageBuilder& coverage, const Matrix& toTarget) const {
    _graphics.cover(coverage, toTarget);
}

}  // namespace platform
