// A leaf display object that shows its Graphics.
#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/WithGraphics.h"

namespace platform {

class Shape : public WithGraphics<DisplayObject> {
public:
    Shape() = default;
};

}  // namespace platform
