// The stage; see Stage.h.
#include "platform/display/Stage.h"

#include <algorithm>

namespace platform {

// Negative sizes become 0, and the colour keeps only its low 24 bits, so any alpha byte passed in
// is dropped.
Stage::Stage(int width, int height, uint32_t color)
    : _stageWidth(std::max(0, width)), _stageHeight(std::max(0, height)), _color(color & 0xFFFFFFu) {
    _stage = this;
}

// Clamps negative sizes to 0, as the constructor does.
void Stage::setSize(int width, int height) {
    _stageWidth = std::max(0, width);
    _stageHeight = std::max(0, height);
}

}  // namespace platform
