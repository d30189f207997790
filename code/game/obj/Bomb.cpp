// Bombs; see Bomb.h.
#include "code/game/obj/Bomb.h"

#include <algorithm>
#include <cmath>

#include "code/game/Game.h"
#include "code/game/Sounds.h"
#include "code/game/obj/Explosion.h"
#include "code/game/tiles/DestructableTile.h"

namespace game::obj {

Bomb::Bomb(double x, double y, double fuseTime) : AnimSprite(PATH, x, y), totalTime(fuseTime), time(fuseTime) {
    if (Game* game = Game::current) fuseSound = game->playSound(sounds::FUSE);
}

void Bomb::update(double dt) {
    // Example: a squared distance of 5 gives (20 - 5) / 20 = 0.75, and anything beyond 20 goes
    // negative. Before the first render the distance counts as 0, so the volume is 1.
    const double volume = (HEARING_DISTANCE - distance.value_or(0.0)) / HEARING_DISTANCE;
    // The explosion waits for the update after time reaches 0, because the check comes before the
    // decrement.
    if (time <= 0) {
        explode(volume);
    } else {
        // The transform is set only when the volume changes. The pan stays at 0.
        if (fuseSound && fuseSound->soundTransform().volume != volume)
            fuseSound->setSoundTransform(platform::SoundTransform(volume, 0.0));
        if (time > 1) {
            // The countdown shows the "burn" frames from its last down to 0; a file
            // without that tag keeps its frame.
            auto burn = lumora->tags()->find("burn");
            if (burn != lumora->tags()->end()) {
                const int last = burn->second->chunk()->toFrame;
                // Example: totalTime 2, last 5 and time 1.8 give floor(0.8 * 5 / 1) = 4. As time
                // nears 1 the frame falls to 0. The result is clamped to 0..last.
                const double frame = std::floor((time - 1) * last / (totalTime - 1));
                lumora->set_currentFrame(frame >= 0 && frame <= last ? int(frame) : (frame > last ? last : 0));
            }
        } else {
            lumora->play("critical");
        }
        time -= dt;
    }
    AnimSprite::update(dt);
}

void Bomb::explode(double volume) {
    Game* game = Game::current;
    raycaster::Raycaster* rc = get_raycaster();
    // A far bomb is heard as silence and does not shake the view at all.
    if (game) game->shake(std::max(0.0, volume), 1.0);
    // Unlike the fuse, the explosion is panned by where the bomb was last seen.
    const platform::SoundTransform sound(volume, positionalPan());
    if (game) {
        game->stopSound(fuseSound);
        game->playSound(sounds::EXPLOSION, std::nullopt, std::nullopt, sound);
    }
    if (rc) {
        // The explosion is added before the bomb removes itself, so the cell is never left empty.
        rc->addSprite(std::make_shared<Explosion>(x, y));
        rc->removeSprite(shared_from_this());
    }
    if (!game) return;
    const GameMap& map = *game->map;
    const int32_t cx = cellOf(x), cy = cellOf(y);
    // The neighbours are worked out in 64 bits, so cells at the 32-bit limits do not overflow;
    // sides out of range are skipped.
    const int64_t sides[4][2] = {{cx - 1LL, cy}, {cx + 1LL, cy}, {cx, cy - 1LL}, {cx, cy + 1LL}};
    for (const auto& [sx, sy] : sides) {
        if (sx < INT32_MIN || sx > INT32_MAX || sy < INT32_MIN || sy > INT32_MAX) continue;
        const auto tile = map.getTile(int32_t(sx), int32_t(sy));
        if (!tile || !tile->collision) continue;
        // Only breakable walls are hit. Other walls and open tiles stay as they are.
        if (auto* breakable = dynamic_cast<tiles::DestructableTile*>(map.tiles[size_t(sx)][size_t(sy)].get()))
            breakable->hit();
    }
}

}  // namespace game::obj
