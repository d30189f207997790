// The root's frame loop: the time step of the first frame is measured from the
// moment the root joined the stage, a screen switched to in update is drawn in that
// same frame, two frame events in one millisecond give dt 0, a still frame drawn on
// through the frame buffer is drawn again; and the start-up's own steps (scale 10,
// the root inside the stage's first container).
#include "tests/shell/ShellFixture.h"

#include <cstdlib>
#include <iterator>

#include "platform/Event.h"
#include "platform/FixedStep.h"
#include "platform/Lib.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Renderer.h"
#include "platform/display/Sprite.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundData.h"
#include "platform/sound/SoundMixer.h"
#include "platform/tween/Tween.h"

using platform::Event;

TEST_F(ShellTest, FirstStepIsMeasuredFromJoiningTheStage) {
    fake::ms = 5000;  // the process has run a while before the root exists
    startGame();
    auto a = screen("A");
    root->setState(a);
    fake::ms = 5016;
    app->runFrame();
    fake::ms = 5049;
    app->runFrame();
    ASSERT_EQ(2u, a->dts.size());
    EXPECT_DOUBLE_EQ(0.016, a->dts[0]);
    EXPECT_DOUBLE_EQ(0.033, a->dts[1]);
}

TEST_F(ShellTest, ScreenSwitchedToInUpdateIsRenderedInThatFrame) {
    startGame();
    auto a = screen("A");
    auto b = screen("B");
    a->onUpdate = [&] { Main::instance()->setState(b); };
    root->setState(a);
    log.clear();
    fake::ms += 16;
    app->runFrame();
    EXPECT_EQ((std::vector<std::string>{"A update", "B render"}), log);
    log.clear();
    fake::ms += 16;
    app->runFrame();
    EXPECT_EQ((std::vector<std::string>{"B update", "B render"}), log);
}

TEST_F(ShellTest, TwoFrameEventsInOneMillisecondGiveZeroStep) {
    startGame();
    auto a = screen("A");
    root->setState(a);
    fake::ms = 100;
    root->dispatchEvent(Event(Event::ENTER_FRAME));
    root->dispatchEvent(Event(Event::ENTER_FRAME));
    fake::ms = 3100;  // a stall: one large step, not clamped
    root->dispatchEvent(Event(Event::ENTER_FRAME));
    ASSERT_EQ(3u, a->dts.size());
    EXPECT_DOUBLE_EQ(0.0, a->dts[1]);
    EXPECT_DOUBLE_EQ(3.0, a->dts[2]);
}

TEST_F(ShellTest, StartUpPutsTheScaledRootIntoTheStagesFirstContainer) {
    struct Case {
        const char* name;
        bool stageHasContainer;
    };
    for (const Case& c : {Case{"new container", false}, Case{"existing container", true}}) {
        fake::install();
        platform::Gamepad::reset();
        app = std::make_unique<platform::Application>();
        window = &app->createWindow(ApplicationMain::windowAttributes());
        std::shared_ptr<platform::Sprite> existing;
        if (c.stageHasContainer) {
            existing = std::make_shared<platform::Sprite>();
            window->stage()->addChild(existing);
        }
        int resizes = 0;
        auto onResize = platform::listener([&](Event&) { ++resizes; });
        window->stage()->addEventListener(Event::RESIZE, onResize);
        ApplicationMain::start(*window->stage());
        ASSERT_EQ(1, window->stage()->numChildren()) << c.name;
        auto container = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(window->stage()->getChildAt(0));
        ASSERT_TRUE(container) << c.name;
        if (existing) {
            EXPECT_EQ(existing, container) << c.name;
        }
        auto main = std::dynamic_pointer_cast<Main>(container->getChildAt(0));
        ASSERT_TRUE(main) << c.name;
        EXPECT_EQ(main.get(), Main::instance()) << c.name;
        EXPECT_EQ(10, main->scaleX()) << c.name;
        EXPECT_EQ(10, main->scaleY()) << c.name;
        EXPECT_TRUE(main->currentState()) << c.name;
        EXPECT_EQ(1, resizes) << c.name;
    }
}

TEST_F(ShellTest, BuiltInWindowIs320SquareQuendrixResizable60FpsNoVsyncBlack) {
    auto a = ApplicationMain::windowAttributes();
    EXPECT_EQ(320, a.width);
    EXPECT_EQ(320, a.height);
    EXPECT_EQ("Quendrix", a.title);
    EXPECT_TRUE(a.resizable);
    EXPECT_FALSE(a.fullscreen);
    EXPECT_FALSE(a.x.has_value());
    EXPECT_EQ(60, a.frameRate);
    EXPECT_FALSE(a.context.vsync);
    EXPECT_EQ(0u, a.context.background);
}

TEST_F(ShellTest, WhatIsDrawnOnTheFrameBufferIsDrawnOverByTheNextFrame) {
    // The first screen (a blank one here) stands still, so its frames come out the
    // same; a frame buffer that was handed out may have been drawn on, and the
    // next frame must show the stage again, not keep the buffer as it is.
    startGame();
    auto expected = [&] {
        platform::BitmapData frame(320, 320, false, 0);
        platform::Renderer().render(*window->stage(), frame);
        return std::vector<uint32_t>(frame.pixels().begin(), frame.pixels().end());
    };
    auto shown = [&] {
        auto pixels = window->frameBuffer().pixels();
        return std::vector<uint32_t>(pixels.begin(), pixels.end());
    };
    app->runFrame();
    app->runFrame();
    EXPECT_EQ(expected(), shown()) << "a still frame";

    window->frameBuffer().fillRect({0, 0, 320, 320}, 0xFFFF0000);
    app->runFrame();
    EXPECT_EQ(expected(), shown()) << "after the frame buffer was painted over";

    // A render listener sees the stage each frame, whatever it drew the frame before.
    std::vector<uint32_t> seen;
    app->onRender.add([&](platform::BitmapData& frame) {
        seen.push_back(frame.getPixel32(0, 0));
        frame.setPixel32(0, 0, 0xFFFF0000);
    });
    for (int i = 0; i < 3; ++i) app->runFrame();
    const uint32_t stagePixel = expected()[0];
    EXPECT_EQ((std::vector<uint32_t>{stagePixel, stagePixel, stagePixel}), seen);
    EXPECT_NE(stagePixel, 0xFFFF0000u);
}

TEST_F(ShellTest, TheFixedStepClockMovesOnePeriodAFrameHoweverLongTheFrameTook) {
    // 30 frames a second: 33 1/3 ms a frame, whatever the wall clock does.
    platform::FixedStep::start(double(fake::ms), 30.0);
    const int begin = platform::Lib::getTimer();
    startGame();
    auto a = screen("A");
    root->setState(a);
    platform::Tweens::global().clear();
    platform::SoundMixer::stopAll();
    app->runFrame();  // the tween kit's and the mixer's clocks start here
    auto tweened = std::make_shared<platform::Sprite>();
    platform::tween(std::static_pointer_cast<platform::DisplayObject>(tweened), 1.0, {{"x", 30.0}})
        .ease(platform::ease::linear);
    // Ten seconds of a sound at 1000 frames a second.
    auto channel = platform::Sound(std::make_shared<const platform::SoundData>(
                                       platform::SoundData{1, 1000, std::vector<int16_t>(10000)}))
                       .play();
    ASSERT_TRUE(channel);
    const uint32_t wall[] = {1, 250, 16, 5000, 33, 0};
    for (int i = 0; i < 30; ++i) {
        fake::ms += wall[i % std::size(wall)];
        app->runFrame();
    }
    EXPECT_EQ(platform::Lib::getTimer(), begin + 1033) << "31 frames of 33 1/3 ms";
    ASSERT_EQ(31u, a->dts.size());
    double sum = 0;
    for (double dt : a->dts) {
        EXPECT_TRUE(dt == 0.033 || dt == 0.034) << dt;
        sum += dt;
    }
    EXPECT_NEAR(1.033, sum, 1e-9) << "whole milliseconds, no drift";
    EXPECT_NEAR(30.0, tweened->x(), 1e-9) << "the tween's second is 30 frames";
    EXPECT_NEAR(1000.0, channel->position(), 1.0) << "and so is the mixer's";
    platform::FixedStep::stop();
    EXPECT_EQ(platform::Lib::getTimer(), int(fake::ms)) << "off again: the wall clock";
    channel->stop();
}

TEST_F(ShellTest, OnlyQxFixedStepOneTurnsTheFixedStepOn) {
    const struct Case {
        const char* value;  // nullptr: unset
        bool on;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"yes", false}, {"1", true}};
    for (const Case& c : cases) {
        if (c.value) setenv(platform::FixedStep::ENVIRONMENT_VARIABLE, c.value, 1);
        else unsetenv(platform::FixedStep::ENVIRONMENT_VARIABLE);
        root.reset();
        app.reset();
        app = std::make_unique<platform::Application>();
        window = &app->createWindow(ApplicationMain::windowAttributes());
        EXPECT_EQ(c.on, platform::FixedStep::on()) << (c.value ? c.value : "unset");
        if (c.on) {
            const int t = platform::Lib::getTimer();
            fake::ms += 1000;
            app->runFrame();
            EXPECT_EQ(t + 16, platform::Lib::getTimer()) << "the window's 60 frames a second";
        }
    }
    unsetenv(platform::FixedStep::ENVIRONMENT_VARIABLE);
    app.reset();
    EXPECT_FALSE(platform::FixedStep::on()) << "the application that turned it on turns it off";
}
