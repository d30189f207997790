// Sounds, channels and the game's mixer without an audio device: the mixer is driven
// by hand (mixer().mix) or by the clock (update), completions by deliverCompletions.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/sound/Sound.h"
#include "platform/sound/SoundMixer.h"

namespace {

using platform::Event;
using platform::Mixer;
using platform::Sound;
using platform::SoundChannel;
using platform::SoundData;
using platform::SoundMixer;
using platform::SoundTransform;

// Makes a mono sound of the given length filled with 4096, which is 0.125 after scaling by 1 /
// 32768. The frame count is truncated, so 100 ms at 44100 Hz give 4410 frames.
std::shared_ptr<Sound> makeSound(double ms, int rate = Mixer::RATE) {
    auto d = std::make_shared<SoundData>();
    d->channels = 1;
    d->rate = rate;
    d->samples.assign(size_t(ms * rate / 1000.0), 4096);
    return std::make_shared<Sound>(d);
}

// Advances the game's mixer by hand, by the given milliseconds turned into frames at the mixer's
// rate and cut short to a whole frame, in chunks of at most 1024 frames.
void mixMs(double ms) {
    int64_t frames = int64_t(ms * Mixer::RATE / 1000.0);
    std::vector<float> out(1024 * 2);
    while (frames > 0) {
        int n = int(std::min<int64_t>(frames, 1024));
        SoundMixer::mixer().mix(out.data(), n);
        frames -= n;
    }
}

// Counts the "soundComplete" events of a channel and checks their target.
struct CompletionCounter {
    int count = 0;
    platform::Listener listener;
    explicit CompletionCounter(const std::shared_ptr<SoundChannel>& channel) {
        SoundChannel* expected = channel.get();
        listener = platform::listener([this, expected](Event& e) {
            EXPECT_EQ(static_cast<platform::EventDispatcher*>(expected), e.target());
            ++count;
        });
        channel->addEventListener(Event::SOUND_COMPLETE, listener);
    }
};

class SoundChannelTest : public ::testing::Test {
protected:
    // With the device closed, nothing mixes but the tests. stopAll and a delivery clear the
    // channels and the completions left over from an earlier test.
    void SetUp() override {
        SoundMixer::closeDevice();
        SoundMixer::stopAll();
        SoundMixer::deliverCompletions();
    }
    void TearDown() override { SoundMixer::stopAll(); }
};

TEST_F(SoundChannelTest, CompletionIsDeliveredOnceBetweenFrames) {
    // A 100 ms sound that is mixed for 150 ms ends inside the mix, but the channel still counts as
    // playing until its completion is delivered.
    auto channel = makeSound(100)->play();
    ASSERT_TRUE(channel);
    CompletionCounter done(channel);
    mixMs(150);
    EXPECT_EQ(0, done.count) << "nothing is dispatched from the mix";
    EXPECT_TRUE(channel->playing());
    SoundMixer::deliverCompletions();
    EXPECT_EQ(1, done.count);
    EXPECT_FALSE(channel->playing());
    // A completed channel reports the full length of its sound, and the game's mixer holds no
    // channel any more.
    EXPECT_NEAR(100.0, channel->position(), 1e-9) << "a completed channel stands at the end";
    mixMs(100);
    SoundMixer::deliverCompletions();
    EXPECT_EQ(1, done.count) << "once";
    EXPECT_EQ(0, SoundMixer::channelCount());
}

TEST_F(SoundChannelTest, PlayCountsAsFlashCountsThem) {
    struct Case {
        const char* name;
        int loops;
        double playedMs;  // of a 100 ms sound when it completes
    };
    // A loop count of 0, of 1 or below 0 gives a single play, and 3 gives three plays of 100 ms
    // each.
    const Case cases[] = {{"loops 0 plays once", 0, 100}, {"loops 1 plays once", 1, 100},
                          {"loops 3 plays three times", 3, 300}, {"negative plays once", -4, 100}};
    for (const Case& c : cases) {
        auto channel = makeSound(100)->play(0, c.loops);
        ASSERT_TRUE(channel) << c.name;
        CompletionCounter done(channel);
        // The channel must not have completed 10 ms before the end of its last play, and must have
        // completed right after it.
        mixMs(c.playedMs - 10);
        SoundMixer::deliverCompletions();
        EXPECT_EQ(0, done.count) << c.name << ": still playing 10 ms before the end";
        mixMs(10);
        SoundMixer::deliverCompletions();
        EXPECT_EQ(1, done.count) << c.name;
    }
}

TEST_F(SoundChannelTest, PositionsAfterFramesAndFromAStartTime) {
    auto sound = makeSound(3000);
    auto a = sound->play();
    auto b = sound->play(1500);
    // Before any mix a channel reports its start time.
    EXPECT_DOUBLE_EQ(0.0, a->position());
    EXPECT_DOUBLE_EQ(1500.0, b->position()) << "before the first mix: the start time";
    // 1000 / 60 ms are 735 frames at 44100 Hz, and six of them are 4410 frames, 100 ms: a moves
    // from 0 to 100 and b from 1500 to 1600.
    for (int frame = 0; frame < 6; ++frame) mixMs(1000.0 / 60);  // 735 frames each
    EXPECT_NEAR(6 * 735 * 1000.0 / 44100, a->position(), 1e-9);
    EXPECT_NEAR(1500.0 + 100.0, b->position(), 1e-9);
}

TEST_F(SoundChannelTest, StoppedChannelKeepsItsPositionAndNeverCompletes) {
    auto channel = makeSound(200)->play();
    CompletionCounter done(channel);
    mixMs(50);
    channel->stop();
    EXPECT_FALSE(channel->playing());
    EXPECT_NEAR(50.0, channel->position(), 1e-9);
    // A second stop changes nothing.
    channel->stop();  // harmless
    mixMs(300);
    SoundMixer::deliverCompletions();
    EXPECT_EQ(0, done.count);
    EXPECT_NEAR(50.0, channel->position(), 1e-9);

    // Stopped after its voice ended but before the completion was delivered.
    auto late = makeSound(20)->play();
    CompletionCounter lateDone(late);
    mixMs(40);
    late->stop();
    SoundMixer::deliverCompletions();
    EXPECT_EQ(0, lateDone.count);
    EXPECT_NEAR(20.0, late->position(), 1e-9);
}

TEST_F(SoundChannelTest, ThirtyThirdPlayGivesNoChannel) {
    auto sound = makeSound(50);
    std::vector<std::shared_ptr<SoundChannel>> channels;
    // 32 channels can play at once; the 33rd play gives no channel.
    for (int i = 0; i < 32; ++i) {
        channels.push_back(sound->play());
        ASSERT_TRUE(channels.back()) << "channel " << i;
    }
    EXPECT_FALSE(sound->play()) << "33rd";
    // A stop gives its place back at once.
    channels[0]->stop();
    auto again = sound->play();
    EXPECT_TRUE(again) << "after a stop";
    EXPECT_FALSE(sound->play());
    // The 50 ms sounds all end within 60 ms; after the delivery there is room for a new play.
    mixMs(60);
    SoundMixer::deliverCompletions();
    EXPECT_TRUE(sound->play()) << "after the completions";
}

TEST_F(SoundChannelTest, SoundWithoutSamplesGivesNoChannel) {
    EXPECT_FALSE(Sound(nullptr).play());
    // Both a null data pointer and data without samples give no channel.
    EXPECT_FALSE(Sound(std::make_shared<SoundData>()).play());
    // A zero-length sound gives no channel even with a loop count.
    EXPECT_FALSE(makeSound(0)->play(0, 5));
    EXPECT_EQ(0, SoundMixer::channelCount());
}

TEST_F(SoundChannelTest, ChannelPlaysOnWhenTheCallerLetsGo) {
    auto channel = makeSound(100)->play();
    int completed = 0;
    // The listener counts on a local variable, so it does not hold the channel.
    channel->addEventListener(Event::SOUND_COMPLETE, platform::listener([&](Event&) { ++completed; }));
    std::weak_ptr<SoundChannel> weak = channel;
    // The caller's only handle is dropped: the mixer's hold keeps the channel alive until its
    // completion.
    channel.reset();
    EXPECT_FALSE(weak.expired()) << "the mixer holds a playing channel";
    mixMs(100);
    SoundMixer::deliverCompletions();
    EXPECT_EQ(1, completed);
    EXPECT_TRUE(weak.expired()) << "and lets it go when it completes";
}

TEST_F(SoundChannelTest, TransformReadsBackAsSetAndDefaultsToFull) {
    auto sound = makeSound(500);
    auto plain = sound->play();
    // A channel played without a transform has volume 1 and pan 0.
    EXPECT_EQ(SoundTransform(1.0, 0.0), plain->soundTransform());
    auto step = sound->play(0, 0, SoundTransform{1.0, -0.2});
    EXPECT_EQ(SoundTransform(1.0, -0.2), step->soundTransform());
    // A positional volume beyond the sound's reach: kept as set, heard as silence.
    step->setSoundTransform(SoundTransform{-1.0, -0.59375});
    EXPECT_EQ(SoundTransform(-1.0, -0.59375), step->soundTransform());
    // The other channel is stopped so that only step reaches the output.
    plain->stop();
    std::vector<float> out(2 * 2);
    SoundMixer::mixer().mix(out.data(), 2);
    EXPECT_FLOAT_EQ(0.0f, out[0]);
    EXPECT_FLOAT_EQ(0.0f, out[1]);
    step->setSoundTransform(SoundTransform{0.5, 0.0});
    SoundMixer::mixer().mix(out.data(), 2);
    // A volume of 0.5 at the centre gives 0.5 times the sample's 0.125 on each side.
    EXPECT_FLOAT_EQ(0.5f * 4096 / 32768, out[0]);
}

TEST_F(SoundChannelTest, LoopingTrackResumedAt1500MsPlaysOnceToItsEnd) {
    // What a screen's pause and resume do: read position and transform, stop, then
    // start anew from that position without the loop count.
    auto track = makeSound(4000);
    // 9999 plays of a 4000 ms track at volume 0.7 and pan 0.3.
    auto looping = track->play(0, 9999, SoundTransform{0.7, 0.3});
    CompletionCounter oldDone(looping);
    // 5500 ms are one whole play of 4000 ms and 1500 ms of the second, so the position has wrapped
    // back to 1500.
    mixMs(4000 + 1500);  // one whole play and 1500 ms of the second
    SoundMixer::deliverCompletions();
    ASSERT_EQ(0, oldDone.count);
    const double position = looping->position();
    const SoundTransform transform = looping->soundTransform();
    EXPECT_NEAR(1500.0, position, 1e-9);
    looping->stop();

    // A loop count of 0 means a single play, starting from the saved position with the saved
    // transform.
    auto resumed = track->play(position, 0, transform);
    ASSERT_TRUE(resumed);
    CompletionCounter done(resumed);
    EXPECT_NEAR(1500.0, resumed->position(), 1e-9);
    EXPECT_EQ(SoundTransform(0.7, 0.3), resumed->soundTransform());
    // From 1500 ms, 2500 ms are left: 2490 ms bring it to 3990 without a completion, and 10 ms
    // more end it.
    mixMs(2490);
    SoundMixer::deliverCompletions();
    EXPECT_EQ(0, done.count);
    EXPECT_NEAR(3990.0, resumed->position(), 1e-9);
    mixMs(10);
    SoundMixer::deliverCompletions();
    EXPECT_EQ(1, done.count) << "once, at the end of the track";
    EXPECT_EQ(0, oldDone.count) << "the stopped channel never completes";
}

// With no device, update takes a time in milliseconds and mixes the time that passed since its
// last call. The first call only sets the clock, so the position stays at 0.
TEST_F(SoundChannelTest, WithoutADeviceTheClockAdvancesTheVoices) {
    auto channel = makeSound(500)->play();
    CompletionCounter done(channel);
    SoundMixer::update(10'000);  // starts the clock
    EXPECT_DOUBLE_EQ(0.0, channel->position());
    SoundMixer::update(10'250);
    EXPECT_NEAR(250.0, channel->position(), 1e-9);
    // 499 ms have passed, one short of the 500 ms sound, so it has not completed.
    SoundMixer::update(10'499);
    EXPECT_EQ(0, done.count);
    // Here the sound ends inside the step, and the same call delivers its completion.
    SoundMixer::update(10'600);
    EXPECT_EQ(1, done.count) << "update delivers the completion of the same step";
}

TEST_F(SoundChannelTest, StopAllSilencesEveryChannelWithoutCompletions) {
    auto sound = makeSound(100);
    auto a = sound->play();
    // The second channel has five plays, and stopAll still ends it without a completion.
    auto b = sound->play(0, 5);
    CompletionCounter doneA(a), doneB(b);
    mixMs(30);
    SoundMixer::stopAll();
    EXPECT_FALSE(a->playing());
    // A channel ended by stopAll keeps the position it had reached, 30 ms here.
    EXPECT_NEAR(30.0, b->position(), 1e-9);
    mixMs(1000);
    SoundMixer::deliverCompletions();
    EXPECT_EQ(0, doneA.count + doneB.count);
    EXPECT_EQ(0, SoundMixer::channelCount());
}

TEST_F(SoundChannelTest, APausedChannelPlaysOnFromWhereItStoodWithItsLoopsAndListeners) {
    // The channel starts at 20 ms with three plays, so after 50 ms of mixing it stands near 70 ms.
    auto channel = makeSound(100)->play(20, 3, SoundTransform(0.5, 0.25));  // three plays from 20 ms
    ASSERT_TRUE(channel);
    CompletionCounter done(channel);
    mixMs(50);
    // Pausing takes the channel out of the mixer, so it no longer counts as a channel, and a
    // second pause fails.
    ASSERT_TRUE(channel->pause());
    EXPECT_FALSE(channel->playing());
    EXPECT_TRUE(channel->paused());
    EXPECT_FALSE(channel->pause()) << "once";
    EXPECT_EQ(0, SoundMixer::channelCount());
    const double at = channel->position();
    EXPECT_NEAR(70.0, at, 1.0);
    mixMs(500);
    // The paused channel does not move while the mixer runs on.
    EXPECT_EQ(at, channel->position()) << "nothing moves it while held";

    // Resuming puts the channel back with the same transform, and it plays on from where it stood.
    ASSERT_TRUE(channel->resume());
    EXPECT_TRUE(channel->playing());
    EXPECT_FALSE(channel->resume()) << "not paused any more";
    EXPECT_EQ(1, SoundMixer::channelCount());
    EXPECT_EQ(SoundTransform(0.5, 0.25), channel->soundTransform());
    // From about 70 ms, 30 ms end the first play, 80 ms cover the second play from its start at 20
    // ms to 100, and 40 ms more bring the third play to about 60 ms.
    mixMs(30 + 80 + 40);  // the end of the first play, all of the second, into the third
    SoundMixer::deliverCompletions();
    EXPECT_TRUE(channel->playing()) << "its plays were kept";
    EXPECT_NEAR(60.0, channel->position(), 1.0);
    // The rest of the third play ends it, and the listener added before the pause receives the one
    // completion.
    mixMs(100);
    SoundMixer::deliverCompletions();
    EXPECT_EQ(1, done.count) << "the listener stayed with the channel";
}

TEST_F(SoundChannelTest, AHeldChannelThatIsStoppedOrFindsNoRoomStaysSilent) {
    auto sound = makeSound(1000);
    auto stopped = sound->play();
    auto crowded = sound->play();
    ASSERT_TRUE(stopped && crowded);
    ASSERT_TRUE(stopped->pause() && crowded->pause());
    // Stopping a paused channel ends it: it is no longer paused and cannot be resumed.
    stopped->stop();
    EXPECT_FALSE(stopped->paused());
    EXPECT_FALSE(stopped->resume());
    EXPECT_FALSE(stopped->playing());

    std::vector<std::shared_ptr<SoundChannel>> others;
    while (auto c = sound->play()) others.push_back(c);
    // With no place left, resume fails and the channel ends as if it had been stopped.
    EXPECT_FALSE(crowded->resume()) << "32 channels play";
    EXPECT_FALSE(crowded->playing());
    EXPECT_FALSE(crowded->paused()) << "it ended as if stopped";
    crowded->stop();  // harmless

    // A channel whose last play ended in the mix, its completion not yet delivered, is
    // not held: the completion comes as it would have.
    SoundMixer::stopAll();
    // This 10 ms sound ends within the 20 ms mix, before its completion is delivered, so pause
    // refuses it and the completion arrives on the next delivery.
    auto ending = makeSound(10)->play();
    CompletionCounter done(ending);
    mixMs(20);
    EXPECT_FALSE(ending->pause());
    SoundMixer::deliverCompletions();
    EXPECT_EQ(1, done.count);
}

TEST_F(SoundChannelTest, StopAllEndsEveryChannelForGoodPlayingPausedOrEnded) {
    struct Case {
        const char* name;
        std::function<void(SoundChannel&)> bring;  // from 50 ms into a 100 ms sound
        int completions;                          // all told
    };
    // Each case brings a channel 50 ms into a 100 ms sound to one state before stopAll. Only a
    // completion that was delivered before stopAll counts; one still waiting is dropped.
    const Case cases[] = {
        {"playing", [](SoundChannel&) {}, 0},
        {"paused", [](SoundChannel& c) { ASSERT_TRUE(c.pause()); }, 0},
        {"ended, its completion not delivered", [](SoundChannel&) { mixMs(60); }, 0},
        {"completed",
         [](SoundChannel&) {
             mixMs(60);
             SoundMixer::deliverCompletions();
         },
         1},
    };
    for (const Case& c : cases) {
        auto channel = makeSound(100)->play();
        ASSERT_TRUE(channel) << c.name;
        CompletionCounter done(channel);
        mixMs(50);
        c.bring(*channel);
        SoundMixer::stopAll();
        EXPECT_FALSE(channel->playing()) << c.name;
        EXPECT_FALSE(channel->paused()) << c.name;
        // After stopAll the channel stays ended in every state, even one that was paused.
        EXPECT_FALSE(channel->resume()) << c.name << ": it does not play again";
        EXPECT_EQ(0, SoundMixer::channelCount()) << c.name;
        EXPECT_EQ(0, SoundMixer::mixer().voiceCount()) << c.name;
        mixMs(100);
        SoundMixer::deliverCompletions();
        EXPECT_EQ(c.completions, done.count) << c.name;
    }
}

}  // namespace
