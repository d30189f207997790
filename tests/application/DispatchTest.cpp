// The main loop's hand-over of native events: keys to the window, pad events to the
// Gamepad objects, in arrival order; auto-repeats dropped; QUIT ends exec(). And the
// guard that turns an escaping error into the "Error" box and -1.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Gamepad.h"
#include "platform/app/Keyboard.h"
#include "platform/app/System.h"
#include "tests/support/FakeNative.h"

using namespace platform;

namespace {

class Dispatch : public ::testing::Test {
protected:
    // Pad state is static and outlives a test, so it is cleared before the fake native layer is
    // installed and again after each test.
    void SetUp() override {
        Gamepad::reset();
        fake::install();
    }
    void TearDown() override { Gamepad::reset(); }
};

WindowAttributes small() {
    WindowAttributes a;
    a.width = 32;
    a.height = 32;
    return a;
}

}  // namespace

TEST_F(Dispatch, EventsReachWindowAndPadsInArrivalOrder) {
    Application app;
    Window& window = app.createWindow(small());
    std::vector<std::string> log;
    window.onKeyDown.add([&](int32_t k, int32_t) { log.push_back("down " + std::to_string(k)); });
    window.onKeyUp.add([&](int32_t k, int32_t) { log.push_back("up " + std::to_string(k)); });
    // Each connected pad gets its own handlers, tagged with its id, so the log shows which pad an
    // event reached.
    Gamepad::onConnect.add([&](std::shared_ptr<Gamepad> pad) {
        log.push_back("connect " + std::to_string(pad->id()) + " " + pad->name());
        int32_t id = pad->id();
        pad->onButtonDown.add([&, id](int32_t b) { log.push_back("pad" + std::to_string(id) + " bdown " + std::to_string(b)); });
        pad->onButtonUp.add([&, id](int32_t b) { log.push_back("pad" + std::to_string(id) + " bup " + std::to_string(b)); });
        pad->onAxisMove.add([&, id](int32_t a, double v) {
            log.push_back("pad" + std::to_string(id) + " axis " + std::to_string(a) + "=" + std::to_string(v));
        });
    });
    using fake::event;
    // Key events carry 0 as their device and pad events the pad's id, 3 or 4 here.
    fake::events = {
        event(LIME_EVENT_KEY_DOWN, 0, Keyboard::W),
        event(LIME_EVENT_PAD_CONNECT, 3, 0, 0, "Pad One"),
        fake::keyRepeat(Keyboard::W),  // dropped
        event(LIME_EVENT_PAD_BUTTON_DOWN, 3, GamepadButton::START),
        event(LIME_EVENT_PAD_CONNECT, 4, 0, 0, "Pad Two"),
        event(LIME_EVENT_PAD_AXIS, 4, GamepadAxis::RIGHT_X, -0.5),
        event(LIME_EVENT_PAD_BUTTON_DOWN, 9, GamepadButton::A),  // unknown pad: dropped
        event(LIME_EVENT_KEY_UP, 0, Keyboard::W),
        event(LIME_EVENT_PAD_BUTTON_UP, 3, GamepadButton::START),
    };
    app.runFrame();
    // The numbers are the values of Keyboard::W, GamepadButton::START and GamepadAxis::RIGHT_X;
    // the repeat and the press from pad 9 leave no line.
    const std::vector<std::string> want = {
        "down 119", "connect 3 Pad One", "pad3 bdown 6", "connect 4 Pad Two",
        "pad4 axis 2=-0.500000", "up 119", "pad3 bup 6",
    };
    EXPECT_EQ(want, log);
    // The frame consumes every queued event, the dropped ones too.
    EXPECT_TRUE(fake::events.empty());
    // Only the two connects made devices; the press from pad 9 created none.
    EXPECT_EQ(2u, Gamepad::devices().size());
}

TEST_F(Dispatch, QuitEndsTheLoopWithCodeZeroAfterThatFrame) {
    Application app;
    app.createWindow(small());
    int frames = 0;
    app.onUpdate.add([&] {
        // The quit queued during the third update is read in the next frame, which still runs its
        // update, so exec returns after four.
        if (++frames == 3) fake::events.push_back(fake::event(LIME_EVENT_QUIT));
    });
    EXPECT_EQ(0, app.exec());
    EXPECT_EQ(4, frames);
}

TEST_F(Dispatch, RequestedExitCodeIsTheLoopsResult) {
    Application app;
    app.createWindow(small());
    app.onUpdate.add([&] { app.requestExit(7); });
    EXPECT_EQ(7, app.exec());
    // requestExit in the first update ends the loop after that one frame.
    EXPECT_EQ(1u, app.frameCount());
}

TEST_F(Dispatch, FramesArePacedBySleepingToTheFrameRate) {
    Application app;
    WindowAttributes a = small();
    a.frameRate = 50;  // 20 ms a frame
    app.createWindow(a);
    app.onUpdate.add([&] {
        if (app.frameCount() == 9) app.requestExit(0);
    });
    // The fake clock starts at 1000 ms; nine 20 ms sleeps bring it to 1180.
    fake::ms = 1000;
    app.exec();
    // Ten frames, nine waits between them; the clock only moves by sleeping.
    EXPECT_EQ(1180u, fake::ms);
}

TEST_F(Dispatch, AnEscapingErrorShowsTheErrorBoxAndGivesMinusOne) {
    struct Case {
        const char* name;
        std::function<int()> body;
        int wantCode;
        std::string wantBox;
    };
    // An empty message and a thrown non-exception both show the text null, a thrown std::string
    // shows its own text, and a normal return passes its code through with no box.
    const Case cases[] = {
        {"runtime error", [] () -> int { throw std::runtime_error("Invalid magic number (should be 0xA5E0)"); }, -1,
         "Error|Invalid magic number (should be 0xA5E0)"},
        {"error without text", [] () -> int { throw std::runtime_error(""); }, -1, "Error|null"},
        {"not an exception object", [] () -> int { throw 42; }, -1, "Error|null"},
        {"a thrown text", [] () -> int { throw std::string("plain text"); }, -1, "Error|plain text"},
        {"no error", [] { return 3; }, 3, ""},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the size check counts only this case's boxes.
        fake::boxes.clear();
        EXPECT_EQ(c.wantCode, System::runGuarded(c.body)) << c.name;
        // An empty wantBox marks the one case that must show no box.
        if (c.wantBox.empty()) {
            EXPECT_TRUE(fake::boxes.empty()) << c.name;
        } else {
            ASSERT_EQ(1u, fake::boxes.size()) << c.name;
            EXPECT_EQ(c.wantBox, fake::boxes[0]) << c.name;
        }
    }
}
