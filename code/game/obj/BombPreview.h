// The marker of the cell a bomb would be laid in: a still image that the play screen
// moves and shows while the lay-bomb control is held.
#pragma once

#include "code/game/GameSprite.h"

namespace game::obj {

class BombPreview : public GameSprite {
public:
    static constexpr const char* PATH = "assets/sprites/bomb.png";

    // Throws when its picture is missing, cannot be read or is no picture (RequiredAsset.h).
    explicit BombPreview(double x = 0, double y = 0);
};

}  // namespace game::obj
