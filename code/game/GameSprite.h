// The base of every object in the game world: a billboard the play screen's renderer
// draws and the play screen advances once a frame (update), with positional sound
// worked out from where the renderer last saw it: louder nearer the camera, panned
// by its side of the view.
#pragma once

#include <memory>

#include "code/Lifetime.h"
#include "code/State.h"
#include "code/raycaster/Sprite.h"
#include "platform/display/BitmapData.h"
#include "platform/sound/SoundChannel.h"
#include "platform/sound/SoundTransform.h"

namespace game {

class GameSprite : public raycaster::Sprite {
public:
    // Squared distance (in squared cells) at which a sprite's volume falls to 0.
    static constexpr double SOUND_DISTANCE = 90;
    // From the centre of the shown view to the centre of its first or last column, in
    // renderer columns (the play screen shows columns 4 to 35 of its 40): a sprite in
    // either edge column pans fully.
    static constexpr double VIEW_HALF_WIDTH = 15.5;

    explicit GameSprite(std::shared_ptr<platform::BitmapData> image = nullptr, double x = 0, double y = 0);

    // One frame of the world; dt in seconds. Does nothing here.
    virtual void update(double dt);

    // Volume and pan for this sprite's place: volume (SOUND_DISTANCE - distance) /
    // SOUND_DISTANCE within 0..1 (1 before the first render), pan by positionalPan.
    platform::SoundTransform getSoundTransform() const;
    // Sets the channel's transform to getSoundTransform(); nothing for no channel.
    void transformSound(const std::shared_ptr<platform::SoundChannel>& channel) const;
    // 0 at the view's centre, negative to the left, positive to the right,
    // reaching -1 and 1 at the shown view's edges and held there beyond them; a sprite
    // behind the camera is heard fully on its side, one never rendered in the centre.
    double positionalPan() const;

protected:
    // f wrapped to run only while this sprite lives, for every callback a world object
    // hands to something that may outlive it (a channel's completion, the end of its
    // animation); f may capture this. Usable in constructors.
    template <typename F>
    auto whileAlive(F f) const {
        return _lifetime.guard(std::move(f));
    }

private:
    Lifetime _lifetime;
};

}  // namespace game
