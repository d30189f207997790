// Volume and pan fades of a channel on the tween kit.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/sound/Sound.h"
#include "platform/sound/SoundMixer.h"
#include "platform/tween/SoundTween.h"

namespace {

using platform::Sound;
using platform::SoundChannel;
using platform::SoundData;
using platform::SoundMixer;
using platform::SoundTransform;
using platform::Tweens;

// One second of a constant mono sound with 999 plays, so it is still playing throughout every
// fade.
std::shared_ptr<SoundChannel> playLong(const SoundTransform& t) {
    auto d = std::make_shared<SoundData>();
    d->channels = 1;
    d->rate = 44100;
    d->samples.assign(44100, 1000);
    return Sound(d).play(0, 999, t);
}

class SoundTweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        SoundMixer::stopAll();
        Tweens::global().clear();
        // The tween clock is moved 100 s past its current time and updated once, so every test
        // measures its times from a fresh _t0.
        _t0 = Tweens::global().now() + 100.0;
        Tweens::global().update(_t0);
    }
    void TearDown() override {
        Tweens::global().clear();
        SoundMixer::stopAll();
    }
    // Updates the tweens to _t0 plus the given seconds.
    void at(double seconds) { Tweens::global().update(_t0 + seconds); }
    double _t0 = 0;
};

TEST_F(SoundTweenTest, FadesInWithTheExponentialEaseOutAndCompletesOnce) {
    auto channel = playLong(SoundTransform{0.0, 0.3});
    int completed = 0;
    // A one-second fade of the volume only toward 1; with no ease given, the ease is the
    // exponential ease-out.
    platform::transform(channel, 1.0).sound(1.0).onComplete([&] { ++completed; });
    at(0.5);
    // At t = 0.5 the ease gives 1 - 2^-5 = 0.96875, and the fade starts from 0, so this is the
    // volume.
    EXPECT_NEAR(1.0 - std::pow(2.0, -5.0), channel->soundTransform().volume, 1e-9) << "1 - 2^(-10 t) at t = 0.5";
    EXPECT_DOUBLE_EQ(0.3, channel->soundTransform().pan) << "volume alone";
    EXPECT_EQ(0, completed);
    at(1.0);
    EXPECT_DOUBLE_EQ(1.0, channel->soundTransform().volume);
    EXPECT_EQ(1, completed);
    // A later update does not run onComplete again.
    at(2.0);
    EXPECT_EQ(1, completed);
}

TEST_F(SoundTweenTest, FadesVolumeAndPanTogetherFromWhereTheyAreAtTheStart) {
    auto channel = playLong(SoundTransform{1.0, 0.5});
    // A two-second linear fade of volume and pan toward 0, which begins after a delay of one
    // second.
    platform::transform(channel, 2.0).sound(0.0, 0.0).ease(platform::ease::linear).delay(1.0);
    at(0.5);
    EXPECT_EQ(SoundTransform(1.0, 0.5), channel->soundTransform()) << "still waiting";
    // The fade takes its starting values at the end of the delay, so this change during the delay
    // is where it starts from.
    channel->setSoundTransform(SoundTransform{0.8, 0.4});  // changed during the delay
    at(2.0);
    // At 2 s, one second of the two-second fade has passed: half of 0.8 and half of 0.4.
    EXPECT_NEAR(0.4, channel->soundTransform().volume, 1e-9) << "half-way from 0.8";
    EXPECT_NEAR(0.2, channel->soundTransform().pan, 1e-9);
    at(3.0);
    EXPECT_EQ(SoundTransform(0.0, 0.0), channel->soundTransform());
}

TEST_F(SoundTweenTest, FadeOutThenStopAsTheChaseEndsIt) {
    auto channel = playLong(SoundTransform{1.0, 0.0});
    // The lambda holds a copy of the shared pointer, so the channel is still there to be stopped
    // when the fade ends.
    platform::transform(channel, 3.0).sound(0.0, 0.0).onComplete([channel] { channel->stop(); });
    at(1.0);
    EXPECT_TRUE(channel->playing());
    at(3.0);
    EXPECT_FALSE(channel->playing());
}

TEST_F(SoundTweenTest, ANewFadeOfTheChannelReplacesTheOldOne) {
    auto channel = playLong(SoundTransform{0.0, 0.0});
    int first = 0, second = 0;
    platform::transform(channel, 1.0).sound(1.0).onComplete([&] { ++first; });
    at(0.5);
    // The second fade starts halfway through the first and takes over the channel; the first never
    // calls its onComplete.
    platform::transform(channel, 1.0).sound(0.0).onComplete([&] { ++second; });
    at(2.0);
    EXPECT_EQ(0, first);
    EXPECT_EQ(1, second);
    EXPECT_DOUBLE_EQ(0.0, channel->soundTransform().volume);
}

TEST_F(SoundTweenTest, NoChannelNoFade) {
    int completed = 0;
    // Without a channel there is no tween, and delay and onComplete change nothing.
    auto fade = platform::transform(nullptr, 1.0).sound(1.0, 0.0);
    fade.delay(0.5).onComplete([&] { ++completed; });
    EXPECT_EQ(nullptr, fade.tween());
    at(5.0);
    EXPECT_EQ(0, completed);
}

TEST_F(SoundTweenTest, AForgottenChannelEndsItsFadeSilently) {
    int completed = 0;
    {
        auto channel = playLong(SoundTransform{1.0, 0.0});
        platform::transform(channel, 1.0).sound(0.0).onComplete([&] { ++completed; });
        // The channel is stopped and its last handle goes at the end of the block. The fade then
        // ends on the next update without calling onComplete, and it leaves the global tween list.
        channel->stop();  // the mixer lets go, and so does this block
    }
    at(2.0);
    EXPECT_EQ(0, completed);
    EXPECT_EQ(0u, Tweens::global().size());
}

}  // namespace
