// One playing of a Sound, handed out by Sound::play. Sends "soundComplete" (target:
// the channel) on the game thread, between frames, when its last play has ended; a
// stopped channel never completes. A channel keeps playing when the caller lets go
// of it: the sound mixer holds it until it completes or is stopped.
#pragma once

#include <memory>

#include "platform/Event.h"
#include "platform/Mixer.h"
#include "platform/SoundTransform.h"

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
    // Silences the channel at once. Harmless when it already stopped or completed.
    void stop();
    // Until stop() or the completion has been delivered.
    bool playing() const { return _playing; }

private:
    friend class SoundMixer;
    Mixer::VoiceId _voice;
    SoundTransform _transform;
    double _lastPosition;
    bool _playing = true;
};

}  // namespace platform
