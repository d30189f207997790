// The play screen's music; see ChaseMusic.h.
#include "code/game/ChaseMusic.h"

#include "code/game/Sounds.h"
#include "platform/sound/SoundTransform.h"
#include "platform/tween/SoundTween.h"

namespace game {

namespace {
constexpr int AMBIENCE_LOOPS = 9999;
constexpr int CHASE_LOOPS = 999;
}  // namespace

void ChaseMusic::startAmbience() { _ambience = _screen.playSound(sounds::AMBIENCE, 0.0, AMBIENCE_LOOPS); }

void ChaseMusic::start() {
    if (_on) return;
    _screen.stopSound(_ambience);
    _chase = _screen.playSound(sounds::CHASE_MUSIC, 0.0, CHASE_LOOPS, platform::SoundTransform(0.0));
    _screen.playSound(sounds::PIANO_HIT);
    platform::transform(_chase, 1.0).sound(1.0);
    _on = true;
}

void ChaseMusic::end() {
    if (!_on) return;
    // The completion stops the channel this fade faded, whatever _chase holds by then
    // (a chase begun since has music of its own). Held weakly, as the fade holds it.
    std::weak_ptr<platform::SoundChannel> faded = _chase;
    platform::transform(_chase, 3.0).sound(0.0, 0.0).onComplete(_lifetime.guard([this, faded] {
        _screen.stopSound(faded.lock());
    }));
    startAmbience();
    _on = false;
}

}  // namespace game
