// Playback: timing, directions, pass counts, tags and callbacks.
#include <gtest/gtest.h>

#include <stdexcept>

#include "korvel/AnimationDirection.h"
#include "platform/Event.h"
#include "platform/display/Stage.h"
#include "tests/lumora/Fixtures.h"

namespace lumora::test {
namespace {

using korvel::AnimationDirection;

// Records every frame shown through onFrame.
std::shared_ptr<std::vector<int>> recordFrames(Lumora& sprite) {
    // A shared pointer keeps the vector alive after this call returns, since both the callback
    // stored in the sprite and the returned pointer own it.
    auto shown = std::make_shared<std::vector<int>>();
    sprite.get_onFrame().push_back([shown](int i) { shown->push_back(i); });
    return shown;
}

TEST(Playback, FrameIsLeftOnlyWhenMoreThanItsDurationHasPassed) {
    // Five frames of 100 ms each. The frame shown at play() is not reported through onFrame.
    auto sprite = load(timeline(5));
    auto shown = recordFrames(*sprite);
    sprite->play();
    sprite->advance(100);
    EXPECT_EQ(0, sprite->currentFrame());
    // Exactly 100 ms keeps frame 0. One more millisecond leaves it, and the 1 ms beyond the
    // duration is carried into frameTime on frame 1.
    sprite->advance(1);
    EXPECT_EQ(1, sprite->currentFrame());
    EXPECT_EQ(1, sprite->frameTime());

    auto other = load(timeline(5));
    auto otherShown = recordFrames(*other);
    // Trace of 350 ms in one call: 350 > 100 leaves frame 0 with 250 left, then frame 1 with 150,
    // then frame 2 with 50. Since 50 is not over 100, frame 3 holds 50 and onFrame reports 1, 2
    // and 3 in order.
    other->play().advance(350);
    EXPECT_EQ(3, other->currentFrame());
    EXPECT_EQ(50, other->frameTime());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), *otherShown);
    EXPECT_EQ((std::vector<int>{1}), *shown);
}

TEST(Playback, NegativeTimeThrowsOnlyWhilePlaying) {
    auto sprite = load(timeline(3));
    // While not playing, advance ignores its argument, even a negative one.
    EXPECT_NO_THROW(sprite->advance(-5));
    sprite->play();
    try {
        sprite->advance(-1);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("TODO: time value can be negative", e.what());
    }
}

TEST(Playback, CountedPassStopsOnItsEndFrameAndCallsFinishedOnce) {
    auto sprite = load(timeline(3));
    auto shown = recordFrames(*sprite);
    int finished = 0;
    // No tag, one pass and a finished function. Ten steps of 101 ms would pass the end several
    // times over.
    sprite->play(std::nullopt, 1, [&] { ++finished; });
    for (int i = 0; i < 10; ++i) sprite->advance(101);
    // The single pass stops on the last frame, 2, without wrapping. Later advances call neither
    // onFrame nor the finished function.
    EXPECT_EQ((std::vector<int>{1, 2}), *shown);
    EXPECT_EQ(2, sprite->currentFrame());
    EXPECT_FALSE(sprite->get_isPlaying());
    EXPECT_EQ(1, finished);

    // A pass count of 0 acts like 1.
    auto zero = load(timeline(3));
    zero->play(std::nullopt, 0).advance(1000);
    EXPECT_EQ(2, zero->currentFrame());
    EXPECT_FALSE(zero->get_isPlaying());
}

TEST(Playback, FinishedFunctionIsClearedEvenWhenItPlaysAgain) {
    auto sprite = load(timeline(2));
    int calls = 0;
    // The finished function starts a new pass with a second function. After the first returns, the
    // stored function is cleared, so the +100 function never runs, while the new pass keeps the
    // sprite playing.
    sprite->play(std::nullopt, 1, [&] {
        ++calls;
        sprite->play(std::nullopt, 1, [&] { calls += 100; });
    });
    sprite->advance(101);
    sprite->advance(101);
    EXPECT_EQ(1, calls) << "the function stored from inside the first one is cleared";
    EXPECT_TRUE(sprite->get_isPlaying());
}

TEST(Playback, DirectionSequences) {
    struct Case {
        const char* name;
        int fromFrame, toFrame, direction;  // of the tag played
        int startFrame;
        int passes;
        std::vector<int> want;  // frames shown, one 101 ms step each, the first being the one shown at play
        bool playingAfter;
    };
    // Ping-pong over 2..4 walks 2, 3, 4, 3, 2; with two passes the walk up is the first pass and
    // the walk down the second, so it stops on 2. Started outside its tag, reverse play jumps to
    // the tag's last frame 4 and forward play to its first frame 1. Direction 7 jumps to the tag's
    // last frame and stays there.
    const Case cases[] = {
        {"ping-pong endless", 2, 4, AnimationDirection::PING_PONG, 2, -1, {2, 3, 4, 3, 2, 3, 4, 3}, true},
        {"ping-pong two passes", 2, 4, AnimationDirection::PING_PONG, 2, 2, {2, 3, 4, 3, 2, 2, 2}, false},
        {"reverse from outside", 2, 4, AnimationDirection::REVERSE, 0, -1, {4, 3, 2, 4, 3, 2, 4}, true},
        {"forward loop", 1, 3, AnimationDirection::FORWARD, 0, -1, {1, 2, 3, 1, 2}, true},
        {"unknown direction stands still", 1, 3, 7, 0, -1, {3, 3, 3}, true},
    };
    for (const auto& c : cases) {
        auto sprite = load(timeline(6, 100, {{c.fromFrame, c.toFrame, c.direction, "t"}}));
        // The start frame is set before play() so each case shows where play() puts the sprite
        // relative to the tag.
        sprite->set_currentFrame(c.startFrame);
        sprite->play(std::string("t"), c.passes);
        std::vector<int> got{sprite->currentFrame()};
        for (size_t i = 1; i < c.want.size(); ++i) {
            sprite->advance(101);
            got.push_back(sprite->currentFrame());
        }
        EXPECT_EQ(c.want, got) << c.name;
        EXPECT_EQ(c.playingAfter, sprite->get_isPlaying()) << c.name;
    }
}

TEST(Playback, TagSelection) {
    auto sprite = load(timeline(6, 100, {{2, 4, AnimationDirection::PING_PONG, "pp"}, {0, 1, 0, "a"}}));
    // Three steps of 101 ms go 2 to 3 to 4 and back to 3, leaving the sprite on the downward leg.
    sprite->play("pp").advance(101).advance(101).advance(101);  // 2, 3, 4, then back to 3
    ASSERT_EQ(3, sprite->currentFrame());
    sprite->play("pp");
    sprite->advance(101);
    EXPECT_EQ(2, sprite->currentFrame()) << "playing the current tag again keeps frame and leg";

    // An unknown name changes nothing: both tag and frame stay.
    sprite->set_currentTag(std::string("nope"));
    EXPECT_EQ(std::optional<std::string>("pp"), sprite->currentTag());
    EXPECT_EQ(2, sprite->currentFrame());
    // With no name, the assertions below expect the current tag to remain "pp" and the range to
    // remain 2 to 4.
    sprite->set_currentTag(std::nullopt);
    EXPECT_EQ(std::optional<std::string>("pp"), sprite->currentTag()) << "no name brings back the whole sprite";

    EXPECT_EQ(2, sprite->get_fromFrame());
    EXPECT_EQ(4, sprite->get_toFrame());
    // stop() leaves the sprite on its current frame.
    sprite->stop();
    EXPECT_EQ(2, sprite->currentFrame());
    EXPECT_FALSE(sprite->get_isPlaying());
}

TEST(Playback, CurrentFrameIsClampedAndUnchangedFramesCallNothing) {
    struct Case {
        int value;
        int want;
    };
    // Values are clamped into 0..3 for four frames: -5 gives 0 and 99 gives 3.
    const Case cases[] = {{-5, 0}, {2, 2}, {99, 3}};
    // A cel of its own in each frame, so that each frame has a picture of its own.
    AseFile distinct = timeline(4);
    for (size_t i = 0; i < 4; ++i)
        distinct.frames[i].chunks.push_back(chunk::rawCel(0, 0, 0, 1, 1, rgba(0xFF000001u + uint32_t(i))));
    for (const auto& c : cases) {
        auto sprite = load(distinct);
        // Starting on frame 1 makes every case move to another frame. The return value is the
        // clamped frame.
        sprite->set_currentFrame(1);
        EXPECT_EQ(c.want, sprite->set_currentFrame(c.value)) << c.value;
        // This is pointer equality: the shown bitmap is that frame's own picture object.
        EXPECT_EQ(sprite->get_frames()[size_t(c.want)].bitmapData, sprite->get_bitmap()->bitmapData()) << c.value;
    }
    auto sprite = load(timeline(4));
    auto shown = recordFrames(*sprite);
    // Frame 0 is already current, so no onFrame call follows.
    sprite->set_currentFrame(0);
    EXPECT_TRUE(shown->empty());
}

TEST(Playback, TagCallbacksRunOnlyWhenTheTagListsDiffer) {
    // Frames 0-1 under "a", 2 under "a" and "b", 3 under "b", 4 under nothing.
    auto sprite = load(timeline(5, 100, {{0, 2, 0, "a"}, {2, 3, 0, "b"}}));
    std::vector<std::vector<std::string>> calls;
    int frameCalls = 0;
    sprite->get_onTag().push_back([&](const std::vector<std::string>& names) { calls.push_back(names); });
    sprite->get_onFrame().push_back([&](int) { ++frameCalls; });
    // Frame 1 has the same tag list {"a"} as frame 0, so onFrame runs but onTag does not.
    sprite->set_currentFrame(1);
    EXPECT_EQ(1, frameCalls);
    EXPECT_TRUE(calls.empty()) << "same tags";
    sprite->set_currentFrame(2);
    sprite->set_currentFrame(3);
    sprite->set_currentFrame(4);
    ASSERT_EQ(3u, calls.size());
    // Names come in the order of the tags chunk. Frame 4, under no tag, reports an empty list.
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), calls[0]);
    EXPECT_EQ((std::vector<std::string>{"b"}), calls[1]);
    EXPECT_TRUE(calls[2].empty());
}

TEST(Playback, DirectionWrittenIntoATagIsSharedBySpawns) {
    auto source = load(timeline(4, 100, {{0, 3, AnimationDirection::FORWARD, "t"}}));
    auto copy = source->spawn();
    auto other = source->spawn();
    // With "t" current, set_direction writes into the tag's chunk, which the spawns share with the
    // source. The sprite named other has no current tag, so its direction stays its own.
    copy->set_currentTag(std::string("t"));
    copy->set_direction(AnimationDirection::REVERSE);
    source->set_currentTag(std::string("t"));
    EXPECT_EQ(AnimationDirection::REVERSE, source->get_direction());
    EXPECT_EQ(AnimationDirection::REVERSE, source->get_tags()->at("t")->chunk()->animDirection);
    EXPECT_EQ(AnimationDirection::FORWARD, other->get_direction()) << "no tag current: its own direction";
}

TEST(Playback, ZeroDurationFramesDoNotHang) {
    // Every frame lasts 0 ms, so 5 ms exceeds each frame's duration. The test only asks that
    // advance() returns.
    auto sprite = load(timeline(3, 0));
    sprite->play().advance(5);
    SUCCEED();
}

// Self-advancing sprites, driven by the platform's frame events and an injected clock.
class EnterFrame : public ::testing::Test {
protected:
    // Lumora reads time through this clock, which returns the fixture's now; tests move time by
    // adding to now.
    void SetUp() override { Lumora::setClock([this] { return now; }); }
    // The clock lambda captures this fixture, which is destroyed after the test, so it is reset
    // here.
    void TearDown() override { Lumora::setClock(nullptr); }
    int32_t now = 1000;
};

TEST_F(EnterFrame, FrameEventsAdvanceBySpentTime) {
    auto sprite = load(timeline(5), true);
    auto still = load(timeline(5), false);
    sprite->play();
    still->play();
    // 150 ms ends frame 0 with 50 carried. The sprite loaded with false ignores the event.
    now += 150;
    platform::EventDispatcher::broadcastEnterFrame();
    EXPECT_EQ(1, sprite->currentFrame());
    EXPECT_EQ(0, still->currentFrame());

    sprite->set_useEnterFrame(false);
    now += 530;
    platform::EventDispatcher::broadcastEnterFrame();
    EXPECT_EQ(1, sprite->currentFrame()) << "no longer listening";

    // Trace: 50 ms were carried on frame 1, and only the 60 ms after re-enabling count. 50 + 60 =
    // 110 > 100, so frame 2 is reached with 10.
    sprite->set_useEnterFrame(true);  // takes the clock again: the 530 ms are not made up
    now += 60;
    platform::EventDispatcher::broadcastEnterFrame();
    EXPECT_EQ(2, sprite->currentFrame());
    EXPECT_EQ(10, sprite->frameTime());
}

TEST_F(EnterFrame, AddedToStageTakesTheClockAgain) {
    auto sprite = load(timeline(5), true);
    sprite->play();
    now += 5030;
    auto stage = std::make_shared<platform::Stage>(32, 32);
    // Only the 150 ms after joining the stage count, giving frame 1 with 50 carried.
    stage->addChild(sprite);  // the 5030 ms off the stage are not counted
    now += 150;
    platform::EventDispatcher::broadcastEnterFrame();
    EXPECT_EQ(1, sprite->currentFrame());
    EXPECT_EQ(50, sprite->frameTime());
}

TEST_F(EnterFrame, SpawnTakesTheSourcesSettingUnlessGiven) {
    auto quiet = load(timeline(3), false);
    // spawn() without a fourth argument copies the source's false setting, while passing true
    // turns it on.
    auto copy = quiet->spawn();
    EXPECT_FALSE(copy->useEnterFrame());
    copy->play();
    now += 500;
    platform::EventDispatcher::broadcastEnterFrame();
    EXPECT_EQ(0, copy->currentFrame());
    EXPECT_TRUE(quiet->spawn(std::nullopt, std::nullopt, std::nullopt, true)->useEnterFrame());
}

}  // namespace
}  // namespace lumora::test
