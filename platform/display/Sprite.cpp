// What a Sprite itself shows: its Graphics; see Sprite.h.
#include "platform/display/Sprite.h"

namespace platform {

void Sprite::renderSelf(Renderer& renderer, const RenderState& state) const { _graphics.render(renderer, state); }

void Sprite::coverSelf(CoverageBuilder& coverage, const Matrix& toTarget) const {
    _graphics.cover(coverage, toTarget);
}

}  // namespace platform
