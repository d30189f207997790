// A ghost: a mob that plays its animation endlessly. A level's ghosts have no state and
// only stand; a spawn point's ghost chases the player (GhostChase).
#pragma once

#include "code/game/mobs/Mob.h"

namespace game::mobs {

class Ghost : public Mob {
public:
    static constexpr const char* PATH = "assets/sprites/ghost.aseprite";

    explicit Ghost(double x = 0, double y = 0);
};

}  // namespace game::mobs
