// Coins; see Coin.h.
#include "code/game/obj/Coin.h"

#include <cmath>

#include "code/game/Game.h"
#include "code/game/Sounds.h"
#include "platform/Lib.h"

namespace game::obj {

Coin::Coin(double x, double y) : AnimSprite(PATH, x, y) {
    // Example: 8 frames and a random value of 0.6 start the coin at frame floor(4.8) = 4.
    lumora->set_currentFrame(int(std::floor(double(lumora->frames().size()) * platform::Lib::random())));
    lumora->play();
}

void Coin::update(double dt) {
    Game* game = Game::current;
    // No distance before the first render, so a coin cannot be picked up until it has been drawn.
    if (game && distance && *distance < PICK_UP_DISTANCE) {
        game->playSound(sounds::COIN, std::nullopt, std::nullopt, platform::SoundTransform(0.5, 0.0));
        game->map->collectedCoins += 1;
        game->updateCoinsHUD();
        if (auto* rc = get_raycaster()) rc->removeSprite(shared_from_this());
        // The game ends only when the count equals numCoins exactly.
        if (game->map->collectedCoins == game->map->numCoins) game->end();
    }
    AnimSprite::update(dt);
}

}  // namespace game::obj
