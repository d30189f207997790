// Explosions; see Explosion.h.
#include "code/game/obj/Explosion.h"

#include "code/raycaster/Raycaster.h"

namespace game::obj {

Explosion::Explosion(double x, double y) : AnimSprite(PATH, x, y) {
    // The player may outlive the explosion: the first one made from the file plays the
    // cache's player. Whoever advances it holds the explosion through the removal.
    lumora->play(std::nullopt, 1, whileAlive([this] {
        if (auto* rc = get_raycaster()) rc->removeSprite(shared_from_this());
    }));
}

}  // namespace game::obj
