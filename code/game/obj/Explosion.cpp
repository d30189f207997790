// Explosions; see Explosion.h.
#include "code/game/obj/Explosion.h"

#include "code/raycaster/Raycaster.h"

namespace game::obj {

Explosion::Explosion(double x, double y) : AnimSprite(PATH, x, y) {
    // The player belongs to this explosion, so its completion runs only while the
    // explosion lives; whoever advances it holds the explosion through the removal.
    lumora->play(std::nullopt, 1, [this] {
        if (auto* rc = get_raycaster()) rc->removeSprite(shared_from_this());
    });
}

}  // namespace game::obj
