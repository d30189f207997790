// The tween kit: easing, delay, completion, overwrite, stopping and dead targets.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/display/Sprite.h"
#include "platform/tween/Tween.h"

using namespace platform;

TEST(Tween, EasingCurves) {
    struct Case {
        const char* name;
        Ease ease;
        double t, want;
    } cases[] = {
        {"expo out start", ease::expoOut, 0, 0},
        {"expo out middle", ease::expoOut, 0.5, 1 - std::pow(2.0, -5)},
        {"expo out end is exact", ease::expoOut, 1, 1},
        {"expo in start is exact", ease::expoIn, 0, 0},
        {"linear", ease::linear, 0.25, 0.25},
        {"quad out", ease::quadOut, 0.5, 0.75},
        {"quad in", ease::quadIn, 0.5, 0.25},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.ease(c.t), c.want) << c.name;
    EXPECT_EQ(ease::expoOut(1.0), 1.0);
}

TEST(Tween, DelayThenExpoOutThenOneCompletion) {
    Tweens engine;
    engine.update(10.0);
    auto s = std::make_shared<Sprite>();
    int completions = 0;
    engine.tween(s, 3.0, {{"alpha", 0.0}}).delay(2.0).onComplete([&] { ++completions; });
    struct Step {
        double now, alpha;
        int completions;
    } steps[] = {
        {11.0, 1.0, 0},                           // waiting
        {12.0, 1.0, 0},                           // starts: progress 0
        {13.5, 1.0 - (1 - std::pow(2.0, -5)), 0},  // halfway through the eased curve
        {15.0, 0.0, 1},                           // the end exactly
        {16.0, 0.0, 1},                           // never again
    };
    for (const Step& st : steps) {
        engine.update(st.now);
        EXPECT_NEAR(s->alpha(), st.alpha, 1e-12) << "at " << st.now;
        EXPECT_EQ(completions, st.completions) << "at " << st.now;
    }
    EXPECT_EQ(engine.size(), 0u);
}

TEST(Tween, StartValuesAreReadWhenTheDelayEnds) {
    Tweens engine;
    engine.update(0);
    auto s = std::make_shared<Sprite>();
    engine.tween(s, 1.0, {{"x", 10.0}}).delay(1.0).ease(ease::linear);
    s->setX(4);  // moved during the delay
    engine.update(1.0);
    engine.update(1.5);
    EXPECT_DOUBLE_EQ(s->x(), 7.0);
}

TEST(Tween, CompletionMayStartAnotherTween) {
    Tweens engine;
    engine.update(0);
    auto s = std::make_shared<Sprite>();
    std::vector<double> log;
    engine.tween(s, 1.0, {{"x", 5.0}}).onComplete([&] {
        log.push_back(s->x());
        engine.tween(s, 1.0, {{"x", 0.0}}).ease(ease::linear).onComplete([&] { log.push_back(s->x()); });
    });
    engine.update(1.0);
    EXPECT_EQ(log, std::vector<double>{5.0});
    EXPECT_EQ(engine.size(), 1u);
    engine.update(1.5);
    EXPECT_DOUBLE_EQ(s->x(), 2.5);
    engine.update(2.0);
    EXPECT_EQ(log, (std::vector<double>{5.0, 0.0}));
}

TEST(Tween, OverwriteStopAndDeadTargets) {
    Tweens engine;
    engine.update(0);
    auto s = std::make_shared<Sprite>();
    int first = 0, second = 0;
    engine.tween(s, 1.0, {{"x", 100.0}}).onComplete([&] { ++first; });
    engine.tween(s, 1.0, {{"y", 50.0}}).onComplete([&] { ++second; });  // replaces the first
    engine.update(1.0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(s->x(), 0.0);

    // Without overwrite both run.
    engine.tween(s, 1.0, {{"x", 1.0}}, false);
    engine.tween(s, 1.0, {{"y", 1.0}}, false);
    EXPECT_EQ(engine.size(), 2u);
    EXPECT_TRUE(engine.isTweening(s));
    engine.stop(s);  // without completion, values stay where they are
    EXPECT_FALSE(engine.isTweening(s));
    EXPECT_EQ(s->x(), 0.0);

    int done = 0;
    engine.tween(s, 5.0, {{"scaleX", 3.0}}).onComplete([&] { ++done; });
    engine.stop(s, true);  // jumps to the end and completes
    EXPECT_EQ(s->scaleX(), 3.0);
    EXPECT_EQ(done, 1);

    int deadDone = 0;
    engine.tween(s, 1.0, {{"alpha", 0.0}}).onComplete([&] { ++deadDone; });
    s.reset();
    engine.update(2.0);
    engine.update(3.0);
    EXPECT_EQ(deadDone, 0);
    EXPECT_EQ(engine.size(), 0u);
}

TEST(Tween, GetterSetterPairsAndValueGroups) {
    Tweens engine;
    engine.update(0);
    // A sound's volume and pan, as the sound helpers tween them.
    struct Channel {
        double volume = 0, pan = 0;
    };
    auto ch = std::make_shared<Channel>();
    engine.tween(ch, 1.0, {TweenProperty{[ch = ch.get()] { return ch->volume; }, [ch = ch.get()](double v) { ch->volume = v; }, 1.0}})
        .ease(ease::linear);
    engine.update(0.25);
    EXPECT_DOUBLE_EQ(ch->volume, 0.25);
    std::vector<std::vector<double>> seen;
    engine.tweenValues(ch, 2.0, {1.0, -1.0}, {0.0, 1.0}, [&](const std::vector<double>& v) { seen.push_back(v); })
        .ease(ease::linear);
    engine.update(1.25);
    engine.update(2.25);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_DOUBLE_EQ(seen[0][0], 0.5);
    EXPECT_DOUBLE_EQ(seen[0][1], 0.0);
    EXPECT_DOUBLE_EQ(seen[1][0], 0.0);
    EXPECT_DOUBLE_EQ(seen[1][1], 1.0);
    EXPECT_THROW(engine.tweenValues(ch, 1.0, {1.0}, {}, nullptr), std::invalid_argument);
    auto s = std::make_shared<Sprite>();
    EXPECT_THROW(engine.tween(s, 1.0, {{"colour", 1.0}}), std::invalid_argument);
}

TEST(Tween, ClearingDuringAnUpdateEndsTheRest) {
    Tweens engine;
    engine.update(0);
    auto a = std::make_shared<Sprite>();
    auto b = std::make_shared<Sprite>();
    int completions = 0;
    engine.tween(a, 1.0, {TweenProperty{[] { return 0.0; }, [&](double) { engine.clear(); }, 1.0}});
    engine.tween(b, 1.0, {{"x", 1.0}}).onComplete([&] { ++completions; });
    engine.update(2.0);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(b->x(), 0.0);
    EXPECT_EQ(engine.size(), 0u);
}
