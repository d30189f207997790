// One playing of a Sound, handed out by Sound::play. Sends "soundComplete" (target:
// the channel) on the game thread, between frames, when its last play has ended; a
// stopped channel never completes. A channel keeps playing when the caller lets go
// of it: the sound mixer holds it until it completes or is stopped.
//
// pause() and resume() hold a channel and let it play on as the same object, from
// where it stood, with its loops and its listeners: whoever holds the channel keeps
// a channel that plays. The mixer does not hold a paused channel, its pauser does;
// SoundMixer::stopAll ends it all the same.
#pragma once

#include <memory>
#include <optional>

#include "platform/Event.h"
#include "platform/sound/Mixer.h"
#include "platform/sound/SoundTransform.h"

namespace platform {

class SoundChannel : public EventDispatcher {
    struct Key {};  // only the sound mixer makes channels

public:
    SoundChannel(Key, Mixer::VoiceId voice, const SoundTransform& transform, double startMs);

    // Playing position in ms within the sound, as of the last mix; after stop() or the
    // end, where it stood then.
    double position() const;
    SoundTransform soundTransform() const { return _transform; }
    // Takes effect from the next mix.
    void setSoundTransform(const SoundTransform& transform);
    // Silences the channel at once; a paused one will not resume. Harmless when it
    // already stopped or completed.
    void stop();
    // Until stop(), pause() or the completion has been delivered.
    bool playing() const { return _playing; }
    // Takes a playing channel out of the mix where it stands; false (and nothing
    // changes) when it does not play, or when it has just ended and its completion
    // is on its way.
    bool pause();
    // Plays a paused channel on from its position; false when it was not paused, and
    // when the mixer has no room (the channel then ends as if stopped).
    bool resume();
    bool paused() const { return _held.has_value(); }

private:
    friend class SoundMixer;
    Mixer::VoiceId _voice;
    SoundTransform _transform;
    double _lastPosition;
    bool _playing = true;
    std::optional<Mixer::Held> _held;
};

}  // namespace platform
