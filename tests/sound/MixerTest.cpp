// The mixer driven directly over buffers: positions, start offsets, play counts, the
// voice limit, gains and the samples that come out.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/sound/Mixer.h"

namespace {

using platform::Mixer;
using platform::SoundData;
using platform::SoundTransform;

// frame i holds value(i) in every channel.
std::shared_ptr<const SoundData> makeSound(int64_t frames, int channels = 1, int rate = Mixer::RATE,
                                           int16_t (*value)(int64_t) = [](int64_t) -> int16_t { return 8192; }) {
    auto d = std::make_shared<SoundData>();
    d->channels = channels;
    d->rate = rate;
    d->samples.resize(size_t(frames * channels));
    for (int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) d->samples[size_t(i * channels + c)] = value(i);
    return d;
}

// Converts a frame count to milliseconds at the given rate; at the default rate, 1024 frames give
// about 23.2 ms.
double framesToMs(double frames, int rate = Mixer::RATE) { return frames * 1000.0 / rate; }

// Mixes the given number of frames in chunks of at most buffer frames; the output holds two floats
// per frame because the mix is stereo. The last chunk takes whatever is left, so 2048 frames with
// the default buffer make two full calls, and 1500 frames make one of 1024 and one of 476.
void mixFrames(Mixer& m, int64_t frames, int buffer = 1024) {
    std::vector<float> out(size_t(buffer) * 2);
    while (frames > 0) {
        int n = int(std::min<int64_t>(frames, buffer));
        m.mix(out.data(), n);
        frames -= n;
    }
}

// Each case starts one mono voice of a constant sound, mixes a number of output frames and checks
// whether the voice still plays, where it stands and whether exactly one completion is reported.
// For example, "loops go back to the start offset" starts 2000 frames at 10 ms, which is frame
// 441; the first play covers frames 441 to 1999, which is 1559 frames, and the remaining 441 mixed
// frames reach frame 882 of the second play.
TEST(Mixer, PositionsStartOffsetsAndPlayCounts) {
    struct Case {
        const char* name;
        int64_t soundFrames;
        int rate;
        double startMs;
        int plays;
        // Output frames are counted at the mixer's own rate, so a source at another rate moves by
        // a different number of its own frames.
        int64_t mixed;        // output frames mixed
        bool playing;         // still a voice afterwards
        // A voice that has ended reports the end of the sound: "ends after the last play" mixes
        // 2048 frames over two plays of 1000 and still expects 1000 frames, and "start past the
        // end" expects 1000 ms, the length of its 44100-frame sound, not the 5000 ms asked for.
        double positionMs;    // expected position (where it ended when not playing)
    };
    // "22050 Hz source runs at its own rate": 44100 output frames are one second, so a two-second
    // source stands at 1000 ms and still plays. "11025 Hz source with an offset" starts at 500 ms
    // and moves 500 ms further, to 1000.
    const Case cases[] = {
        {"one buffer into a long sound", 44100, 44100, 0, 1, 1024, true, framesToMs(1024)},
        {"ten buffers", 441000, 44100, 0, 1, 10240, true, framesToMs(10240)},
        {"start offset 1500 ms", 3 * 44100, 44100, 1500, 1, 4410, true, 1600},
        {"negative start counts as 0", 44100, 44100, -20, 1, 441, true, 10},
        {"second play wraps to the start", 1000, 44100, 0, 3, 1500, true, framesToMs(500)},
        {"loops go back to the start offset", 2000, 44100, 10, 2, 2000, true, framesToMs(441 + 441)},
        {"ends after the last play", 1000, 44100, 0, 2, 2048, false, framesToMs(1000)},
        {"0 plays once", 1000, 44100, 0, 0, 1024, false, framesToMs(1000)},
        {"1 plays once", 1000, 44100, 0, 1, 1024, false, framesToMs(1000)},
        {"ends exactly at the buffer's end", 1024, 44100, 0, 1, 1024, false, framesToMs(1024)},
        {"start past the end ends at once", 44100, 44100, 5000, 9999, 1, false, 1000},
        {"22050 Hz source runs at its own rate", 44100, 22050, 0, 1, 44100, true, 1000},
        {"11025 Hz source with an offset", 22050, 11025, 500, 1, 22050, true, 1000},
    };
    for (const Case& c : cases) {
        Mixer m;
        auto voice = m.start(makeSound(c.soundFrames, 1, c.rate), c.startMs, c.plays, SoundTransform{});
        ASSERT_TRUE(voice) << c.name;
        mixFrames(m, c.mixed);
        // At most one voice was started, so a count of 1 means it has not ended.
        EXPECT_EQ(c.playing, m.voiceCount() == 1) << c.name;
        // The position is read before the completions are taken, so an ended voice must still
        // answer here.
        auto pos = m.positionMs(*voice);
        ASSERT_TRUE(pos) << c.name;
        EXPECT_NEAR(c.positionMs, *pos, 1e-6) << c.name;
        auto done = m.takeCompletions();
        EXPECT_EQ(c.playing ? 0u : 1u, done.size()) << c.name;
        if (!done.empty()) {
            EXPECT_EQ(*voice, done[0].id) << c.name;
            // Once its completion is taken, the mixer has no position for the voice any more.
            EXPECT_FALSE(m.positionMs(*voice)) << c.name << ": forgotten once taken";
        }
    }
}

TEST(Mixer, LoopedSamplesRestartAtTheStartOffset) {
    // 443 frames whose values count up; start at 10 ms = frame 441, two plays: the
    // output is frames 441, 442, 441, 442 and then silence.
    auto sound = makeSound(443, 2, Mixer::RATE, [](int64_t i) { return int16_t(i * 64); });
    Mixer m;
    ASSERT_TRUE(m.start(sound, 10.0, 2, SoundTransform{}));
    std::vector<float> out(6 * 2);
    m.mix(out.data(), 6);
    // Samples are scaled by 1 / 32768 on the way out, so frame 441 with its value 441 * 64 comes
    // out as that value divided by 32768.
    const float s441 = 441 * 64 / 32768.0f, s442 = 442 * 64 / 32768.0f;
    // After frame 442 the first play restarts at the start offset, frame 441, and not at frame 0.
    // After the second play the last two output frames carry nothing.
    const float want[6] = {s441, s442, s441, s442, 0, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(want[i], out[2 * i]) << "frame " << i << " left";
        EXPECT_FLOAT_EQ(want[i], out[2 * i + 1]) << "frame " << i << " right";
    }
    EXPECT_EQ(1u, m.takeCompletions().size());
}

TEST(Mixer, HalfRateSourceIsInterpolated) {
    // At 22050 Hz every source frame covers two output frames; the odd ones lie halfway.
    auto sound = makeSound(4, 1, 22050, [](int64_t i) { return int16_t(i * 1000); });
    Mixer m;
    ASSERT_TRUE(m.start(sound, 0, 1, SoundTransform{}));
    std::vector<float> out(8 * 2);
    m.mix(out.data(), 8);
    // Linear interpolation between neighbouring source frames: output frame 1 lies at source
    // position 0.5 and gives 500. Output frame 7 lies at 3.5, past the last source frame, and
    // keeps its value of 3000.
    const float want[8] = {0, 500, 1000, 1500, 2000, 2500, 3000, 3000};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(want[i] / 32768.0f, out[2 * i], 1e-6) << "frame " << i;
}

TEST(Mixer, GainsOfVolumeAndPan) {
    struct Case {
        const char* name;
        // The pan works linearly on the side it moves away from: a pan of 0.5 keeps the right at
        // full and halves the left, and a volume of 0.8 with a pan of -0.25 gives a left of 0.8
        // and a right of 0.8 * 0.75 = 0.6.
        double volume, pan;
        float left, right;
    };
    const Case cases[] = {
        {"full, centred", 1, 0, 1, 1},
        {"half volume", 0.5, 0, 0.5f, 0.5f},
        {"pan right", 1, 1, 0, 1},
        {"pan left", 1, -1, 1, 0},
        {"half right", 1, 0.5, 0.5f, 1},
        {"quiet, a little left", 0.8, -0.25, 0.8f, 0.6f},
        {"step pan -0.2", 1, -0.2, 1, 0.8f},
        {"negative volume is silence", -1, 0, 0, 0},
        {"volume above 1 is full", 2, 0, 1, 1},
        {"pan beyond 1 is right only", 1, 3, 0, 1},
        {"pan beyond -1 is left only", 1, -0.59375 - 1, 1, 0},
        {"NaN volume is silence", std::nan(""), 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The gains are checked twice, once as computed and once as heard through the mix, so the
        // two must agree.
        auto g = Mixer::gains(SoundTransform{c.volume, c.pan});
        EXPECT_NEAR(c.left, g.left, 1e-6) << c.name;
        EXPECT_NEAR(c.right, g.right, 1e-6) << c.name;

        // The same through a mix of a constant stereo sound.
        Mixer m;
        // Volume is clamped to 0 through 1 and pan to -1 through 1, and a NaN volume counts as
        // silence, as the last four cases show.
        ASSERT_TRUE(m.start(makeSound(16, 2), 0, 1, SoundTransform{c.volume, c.pan})) << c.name;
        std::vector<float> out(4 * 2);
        m.mix(out.data(), 4);
        // The constant sound is 0.25, so every channel of the output is 0.25 times its gain.
        EXPECT_NEAR(0.25f * c.left, out[0], 1e-6) << c.name;
        EXPECT_NEAR(0.25f * c.right, out[1], 1e-6) << c.name;
    }
}

TEST(Mixer, TransformChangesFromTheNextMix) {
    Mixer m;
    auto voice = m.start(makeSound(100), 0, 1, SoundTransform{1.0, 0.0});
    std::vector<float> out(2 * 2);
    m.mix(out.data(), 2);
    EXPECT_FLOAT_EQ(0.25f, out[0]);
    // The new transform of volume 0.5 and full right pan is heard from the next mix on: the left
    // goes to 0 and the right to 0.25 * 0.5 = 0.125.
    m.setTransform(*voice, SoundTransform{0.5, 1.0});
    m.mix(out.data(), 2);
    EXPECT_FLOAT_EQ(0.0f, out[0]);
    EXPECT_FLOAT_EQ(0.125f, out[1]);
}

TEST(Mixer, VoicesAddUpAndTheSumIsClamped) {
    Mixer m;
    // A sample of 24576 is 0.75 after scaling by 1 / 32768.
    auto loud = makeSound(100, 1, Mixer::RATE, [](int64_t) -> int16_t { return 24576; });  // 0.75
    ASSERT_TRUE(m.start(loud, 0, 1, SoundTransform{1.0, 0.0}));
    ASSERT_TRUE(m.start(loud, 0, 1, SoundTransform{0.2, 0.0}));
    // One stereo frame, so only the left sample is checked.
    std::vector<float> out(2);
    m.mix(out.data(), 1);
    // The voices add up before any clamp: 0.75 at full volume plus 0.75 * 0.2 = 0.15.
    EXPECT_NEAR(0.9f, out[0], 1e-6) << "0.75 + 0.15";
    ASSERT_TRUE(m.start(loud, 0, 1, SoundTransform{}));
    // A third voice at full volume brings the sum to 1.65, which is clamped to 1.
    m.mix(out.data(), 1);
    EXPECT_FLOAT_EQ(1.0f, out[0]) << "clamped";
}

TEST(Mixer, ThirtyTwoVoicesAtMost) {
    Mixer m;
    auto sound = makeSound(1000);
    std::vector<Mixer::VoiceId> voices;
    for (int i = 0; i < Mixer::MAX_VOICES; ++i) {
        auto v = m.start(sound, 0, 1, SoundTransform{});
        ASSERT_TRUE(v) << "voice " << i;
        voices.push_back(*v);
    }
    // MAX_VOICES is 32; once every place is taken, start gives no voice.
    EXPECT_FALSE(m.start(sound, 0, 1, SoundTransform{})) << "the 33rd";
    ASSERT_TRUE(m.stop(voices[5]));
    // A second stop of the same voice gives no position, since the voice is gone.
    EXPECT_FALSE(m.stop(voices[5])) << "stopped twice";
    EXPECT_TRUE(m.start(sound, 0, 1, SoundTransform{})) << "a stopped voice frees its place";
    // Every voice plays the 1000-frame sound once, so all of them end in this mix.
    mixFrames(m, 1000);
    EXPECT_EQ(0, m.voiceCount());
    // The voice stopped at index 5 reports no completion, and the one started in its place does,
    // so there are 32 completions in all.
    EXPECT_EQ(size_t(Mixer::MAX_VOICES), m.takeCompletions().size());
    EXPECT_TRUE(m.start(sound, 0, 1, SoundTransform{})) << "ended voices free their places";
}

TEST(Mixer, EmptySoundsDoNotPlay) {
    Mixer m;
    EXPECT_FALSE(m.start(nullptr, 0, 1, SoundTransform{}));
    // A sound of zero frames is refused just like a null one.
    EXPECT_FALSE(m.start(makeSound(0), 0, 1, SoundTransform{}));
    EXPECT_EQ(0, m.voiceCount());
}

TEST(Mixer, StoppedVoiceKeepsItsPositionAndNeverCompletes) {
    Mixer m;
    auto voice = m.start(makeSound(4410), 0, 1, SoundTransform{});
    mixFrames(m, 441);
    auto at = m.stop(*voice);
    ASSERT_TRUE(at);
    // 441 frames at 44100 Hz are 10 ms; stop returns the position the voice had reached.
    EXPECT_NEAR(10.0, *at, 1e-9);
    mixFrames(m, 8820);
    EXPECT_TRUE(m.takeCompletions().empty());
}

// A second thread mixes without pause while this thread starts, stops, retunes and reads voices.
// The final check asks that every started voice was either stopped, reported as completed, or is
// still in the mixer, with no voice counted twice or lost.
TEST(Mixer, GameThreadAndAudioThreadShareIt) {
    // The device's callback mixes on its own thread while the game starts, stops,
    // changes and reads voices; every voice ends exactly one way.
    Mixer m;
    auto sound = makeSound(300, 2);
    std::atomic<bool> running{true};
    std::thread audio([&] {
        std::vector<float> out(256 * 2);
        while (running) m.mix(out.data(), 256);
    });
    int started = 0, stopped = 0, completed = 0;
    std::vector<Mixer::VoiceId> voices;
    for (int i = 0; i < 3000; ++i) {
        // The start offset runs from 0 to 6 ms and the play count from 1 to 3; a start may fail
        // when all 32 places are taken, and then it is not counted.
        if (auto v = m.start(sound, i % 7, 1 + i % 3, SoundTransform{0.5, 0.1})) {
            ++started;
            voices.push_back(*v);
        }
        if (i % 3 == 0 && !voices.empty()) {
            // stop gives no position for a voice that has already ended in the mix, and that voice
            // is counted by its completion instead.
            if (m.stop(voices.front())) ++stopped;
            voices.erase(voices.begin());
        }
        if (!voices.empty()) {
            m.setTransform(voices.back(), SoundTransform{0.2, -0.4});
            (void)m.positionMs(voices.back());
        }
        completed += int(m.takeCompletions().size());
    }
    running = false;
    audio.join();
    // Completions from the audio thread's last mixes are taken after it has joined.
    completed += int(m.takeCompletions().size());
    EXPECT_GT(started, 0);
    EXPECT_EQ(started, stopped + completed + m.voiceCount());
}

}  // namespace
