// One cell of a level's grid. Drawing and blocking are independent: the renderer
// draws a wall where wallTexture is set, while collision alone stops the camera and
// the path search.
#pragma once

#include <memory>

#include "code/game/Cell.h"
#include "platform/display/BitmapData.h"

namespace game {

class MapTile {
public:
    // Virtual so that a tile's kind can be asked (a bomb breaks only breakable ones).
    virtual ~MapTile() = default;

    std::shared_ptr<platform::BitmapData> wallTexture;  // may be none
    std::shared_ptr<platform::BitmapData> ceilTexture;  // may be none
    std::shared_ptr<platform::BitmapData> floorTexture;  // may be none
    bool collision = false;
    std::shared_ptr<Cell> cell;  // may be none (rooms made without a level file)
};

}  // namespace game
