// A coin: spins in its cell until the player comes within reach (a squared distance
// below 0.4), then counts itself collected, grows the coin meter, leaves the world and,
// when it was the last one, ends the game.
#pragma once

#include "code/game/AnimSprite.h"

namespace game::obj {

class Coin : public AnimSprite {
public:
    static constexpr const char* PATH = "assets/sprites/coin.aseprite";
    static constexpr double PICK_UP_DISTANCE = 0.4;

    // Starts spinning at a random frame.
    explicit Coin(double x = 0, double y = 0);

    void update(double dt) override;
};

}  // namespace game::obj
