// A cell whose wall a bomb can break (the level's "bricks.png" walls).
#pragma once

#include "code/game/MapTile.h"

namespace game::tiles {

class DestructableTile : public MapTile {
public:
    // Breaks the wall: no wall image and no longer blocking; floor, ceiling and cell
    // stay. A second call changes nothing.
    void hit() {
        wallTexture = nullptr;
        collision = false;
    }
};

}  // namespace game::tiles
