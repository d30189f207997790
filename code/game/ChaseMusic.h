// The play screen's music: the ambience, looping from the start of play, and in its
// place while a ghost chases, the chase music, which comes in from silence over 1 s
// on a piano hit and, when the chase ends, goes out over 3 s and stops as the
// ambience starts again from its beginning. The sounds are the screen's own: started
// and stopped through it (State::playSound, State::stopSound), so they pause and
// resume with it, and one stopped is no longer listed.
#pragma once

#include <memory>

#include "code/Lifetime.h"
#include "code/State.h"
#include "platform/sound/SoundChannel.h"

namespace game {

class ChaseMusic {
public:
    // The screen outlives its music (the music is one of its members).
    explicit ChaseMusic(State& screen) : _screen(screen) {}
    ChaseMusic(const ChaseMusic&) = delete;
    ChaseMusic& operator=(const ChaseMusic&) = delete;

    // The ambience from its beginning, at full volume.
    void startAmbience();
    // Chase music in, the ambience stopped; nothing when the chase music is on.
    void start();
    // Chase music out and then stopped, the ambience again; nothing when it is off.
    void end();
    // The chase music is on: from start() until end().
    bool on() const { return _on; }

    // The last channels started; none when the platform gave none.
    const std::shared_ptr<platform::SoundChannel>& chase() const { return _chase; }
    const std::shared_ptr<platform::SoundChannel>& ambience() const { return _ambience; }

private:
    State& _screen;
    bool _on = false;
    std::shared_ptr<platform::SoundChannel> _chase;
    std::shared_ptr<platform::SoundChannel> _ambience;
    // What the fade-out's completion checks: the tween kit may outlive the music.
    Lifetime _lifetime;
};

}  // namespace game
