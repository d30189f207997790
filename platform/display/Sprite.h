// Sprite: a container with its own Graphics, drawn below its children. MovieClip is
// a plain Sprite here (no timeline).
#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/WithGraphics.h"

namespace platform {

class Sprite : public WithGraphics<DisplayObjectContainer> {
public:
    Sprite() = default;
};

class MovieClip : public Sprite {
public:
    MovieClip() = default;
};

}  // namespace platform
