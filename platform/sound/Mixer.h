// The voices that play at the same time and the function that sums them into an
// output buffer. Plain C++ over buffers: the audio device's callback calls mix() on
// the audio thread, tests call it directly. Every member is safe to call from the
// game thread while the audio thread mixes; they share one briefly held lock.
//
// Output is stereo float at RATE, interleaved. A voice plays its sound from a start
// offset to the end, `plays` times in all, each time again from the start offset; when
// the last play ends the voice leaves the mixer and a completion is queued, which the
// game thread collects with takeCompletions().
//
// Gains: a linear balance, as Flash plays pan: pan p > 0 lowers the left channel to
// 1 - p and keeps the right; p < 0 lowers the right to 1 + p. Both are multiplied by
// the volume. Volume is clamped to [0, 1] and pan to [-1, 1].
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/sound/SoundData.h"
#include "platform/sound/SoundTransform.h"

namespace platform {

class Mixer {
public:
    static constexpr int MAX_VOICES = 32;
    static constexpr int RATE = 44100;

    using VoiceId = uint64_t;

    struct Completion {
        VoiceId id;
        double positionMs;  // where the voice stood when it ended
    };

    // Left and right gain of a transform, after clamping.
    struct Gains {
        float left, right;
    };
    static Gains gains(const SoundTransform& transform);

    Mixer() = default;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Adds a voice at startMs into the sound (negative counts as 0), playing
    // max(1, plays) times. None when MAX_VOICES already play or the sound is empty.
    // A start at or past the end plays nothing and completes at the next mix.
    std::optional<VoiceId> start(std::shared_ptr<const SoundData> sound, double startMs, int plays,
                                 const SoundTransform& transform);
    // Removes a voice; its position in ms, or none when it is not playing.
    std::optional<double> stop(VoiceId id);

    // A voice taken out of the mix with everything it needs to play on: where it
    // stands, where its loops begin and how many plays are left.
    struct Held {
        std::shared_ptr<const SoundData> sound;
        double position;    // in source frames
        double startFrame;
        int playsLeft;
        double positionMs() const { return position * 1000.0 / sound->rate; }
    };
    // Removes a voice and hands back its state; none when it is not playing (also
    // when it has ended and its completion waits to be taken).
    std::optional<Held> hold(VoiceId id);
    // Puts a held voice back, under a new id, as loud as transform says. None when
    // MAX_VOICES already play.
    std::optional<VoiceId> resume(Held held, const SoundTransform& transform);
    void stopAll();
    void setTransform(VoiceId id, const SoundTransform& transform);
    // Position in ms within the sound as of the last mix (the start offset before the
    // first mix). For a voice that ended and whose completion is not yet taken, where
    // it ended. None for an unknown voice.
    std::optional<double> positionMs(VoiceId id) const;
    int voiceCount() const;

    // Overwrites out (frames * 2 floats) with the sum of all voices, clamped to [-1, 1].
    void mix(float* out, int frames);

    // The completions queued since the last call, in the order the voices ended.
    std::vector<Completion> takeCompletions();

private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const SoundData> sound;
        double position;  // in source frames
        double startFrame;
        double step;      // source frames per output frame
        int playsLeft;    // plays after the current one
        Gains gains;
    };
    struct Ended {
        Completion completion;
        std::shared_ptr<const SoundData> sound;  // released on the game thread, not the audio thread
    };

    // Adds the voice into out; false when the voice has ended.
    static bool mixVoice(Voice& voice, float* out, int frames);
    // Takes a new id and adds the voice; none when MAX_VOICES already play.
    std::optional<VoiceId> add(Voice voice);

    mutable std::mutex _lock;
    std::vector<Voice> _voices;
    std::vector<Ended> _ended;
    VoiceId _nextId = 1;
};

}  // namespace platform
