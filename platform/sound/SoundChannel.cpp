// A playing sound as the game sees it; the voice itself lives in the mixer.
#include "platform/sound/SoundChannel.h"

#include "platform/sound/SoundMixer.h"

namespace platform {

SoundChannel::SoundChannel(Key, Mixer::VoiceId voice, const SoundTransform& transform, double startMs)
    : _voice(voice), _transform(transform), _lastPosition(startMs) {}

double SoundChannel::position() const {
    // A stopped, paused or completed channel answers from the position stored when that happened.
    if (!_playing) return _lastPosition;
    // The mixer also answers for a voice that ended but whose completion is still queued.
    if (auto ms = SoundMixer::mixer().positionMs(_voice)) return *ms;
    return _lastPosition;
}

void SoundChannel::setSoundTransform(const SoundTransform& transform) {
    _transform = transform;
    // A paused channel only records the transform; resume hands it to the mixer.
    if (_playing) SoundMixer::mixer().setTransform(_voice, transform);
}

void SoundChannel::stop() {
    // Clearing the held state first means a paused channel cannot be resumed after stop.
    _held.reset();
    if (_playing) SoundMixer::stopChannel(*this);
}

bool SoundChannel::pause() { return _playing && SoundMixer::pauseChannel(*this); }

bool SoundChannel::resume() { return _held && SoundMixer::resumeChannel(*this); }

}  // namespace platform
