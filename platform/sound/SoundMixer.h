// platform/sound: decoded sounds (Sound, SoundData), the channels that play them
// (SoundChannel, SoundTransform), the mixer's voices (Mixer) and this mixer, which
// ties them to the audio device and the game thread. It needs only the top of
// platform/ (events, the log, the native table).
//
// The game's one mixer and what ties it to the audio device and to the game thread.
//
// Each frame the main loop calls update(now): completions that the mixer queued are
// delivered as "soundComplete" to their channels, in the order the voices ended.
//
// With an audio device (openDevice() succeeded) the device's callback mixes on the
// audio thread. Without one (no sound card, SDL's dummy driver, which plays nothing,
// or openDevice never called) update() mixes into a scratch buffer as much as the
// clock says has played, so positions, loops and completions behave as with a device
// and the game's pause/resume and voice chains still work; tests call mixer().mix()
// themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/sound/Mixer.h"
#include "platform/sound/SoundChannel.h"
#include "platform/sound/SoundData.h"
#include "platform/sound/SoundTransform.h"

namespace platform {

class SoundMixer {
public:
    static Mixer& mixer();

    // See Sound::play; plays is already the number of plays.
    static std::shared_ptr<SoundChannel> play(std::shared_ptr<const SoundData> data, double startMs, int plays,
                                              const SoundTransform& transform);
    // Channels playing, as the game sees them (not yet stopped or completed).
    static int channelCount();
    // Stops every channel, the paused ones too (they do not resume); none of them
    // completes. Without a device, the clock that advances the voices starts again at
    // the next update.
    static void stopAll();

    // Opens the device through the native table; false (and one diagnostic line) when
    // there is none, and sounds then advance with update().
    static bool openDevice();
    static void closeDevice();
    static bool hasDevice();

    // Between frames, on the game thread: without a device, advances the voices to
    // nowMs (a millisecond clock); then delivers the completions.
    static void update(uint32_t nowMs);
    // Delivers the queued completions only.
    static void deliverCompletions();

private:
    friend class SoundChannel;
    static void stopChannel(SoundChannel& channel);
    static bool pauseChannel(SoundChannel& channel);
    static bool resumeChannel(SoundChannel& channel);
    static void advanceByClock(uint32_t nowMs);
};

}  // namespace platform
