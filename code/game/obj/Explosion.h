// An explosion: plays its animation through once, then takes itself out of the world.
#pragma once

#include "code/game/AnimSprite.h"

namespace game::obj {

class Explosion : public AnimSprite {
public:
    static constexpr const char* PATH = "assets/sprites/explosion.ase";

    explicit Explosion(double x = 0, double y = 0);
};

}  // namespace game::obj
