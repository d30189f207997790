// The root of the display list: the window's content. Its size follows the window
// (the application sets it on resize); the compositor fills it with `color` first.
#pragma once

#include <cstdint>

#include "platform/display/DisplayObjectContainer.h"

namespace platform {

class Stage : public DisplayObjectContainer {
public:
    Stage(int width, int height, uint32_t color = 0x000000);

    int stageWidth() const { return _stageWidth; }
    int stageHeight() const { return _stageHeight; }
    // Changes the size only; the caller sends "resize".
    void setSize(int width, int height);
    // 0xRRGGBB background.
    uint32_t color() const { return _color; }
    void setColor(uint32_t rgb) { _color = rgb & 0xFFFFFFu; }

private:
    int _stageWidth;
    int _stageHeight;
    uint32_t _color;
};

}  // namespace platform
