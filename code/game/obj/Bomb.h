// A bomb: burns its fuse (two seconds by default) with a fuse sound whose volume
// follows the player's distance, counts its "burn" frames down, plays "critical" in
// the last second, then explodes on the first update that finds the fuse run out: it
// shakes the camera, plays the explosion, leaves an Explosion in its place and breaks
// the breakable walls on its four sides.
#pragma once

#include <memory>

#include "code/game/AnimSprite.h"
#include "platform/sound/SoundChannel.h"

namespace game::obj {

class Bomb : public AnimSprite {
public:
    static constexpr const char* PATH = "assets/sprites/bomb.aseprite";
    // Squared distance at which the fuse, the explosion and the shake fall to 0.
    static constexpr double HEARING_DISTANCE = 20;

    // fuseTime in seconds. Starts the fuse sound on the running play screen.
    explicit Bomb(double x = 0, double y = 0, double fuseTime = 2.0);

    void update(double dt) override;

    // The fuse's full length and what is left of it, in seconds.
    double totalTime;
    double time;
    // None when the platform gave no channel.
    std::shared_ptr<platform::SoundChannel> fuseSound;

private:
    void explode(double volume);
};

}  // namespace game::obj
