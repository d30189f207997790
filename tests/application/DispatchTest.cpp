// The main loop's hand-over of native events: keys to the window, pad events to the
// Gamepad objects, in arrival order; auto-repeats dropped; QUIT ends exec(). And the
// guard that turns an escaping error into the "Error" box and -1.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Gamepad.h"
#include "platform/Native.h"
#include "platform/System.h"

using namespace platform;

namespace {

std::deque<LimeEvent> g_queue;
std::vector<std::string> g_boxes;
uint32_t g_ms = 0;

LimeEvent event(int32_t type, int32_t pad, int32_t code, double value = 0, int32_t repeat = 0,
                const char* text = "") {
    LimeEvent e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.pad = pad;
    e.code = code;
    e.value = value;
    e.repeat = repeat;
    std::strncpy(e.text, text, sizeof e.text - 1);
    return e;
}

void installFake() {
    LimeApi api{};
    api.init = [] { return 0; };
    api.window_create = [](const LimeWindowAttributes*) { return 0; };
    api.poll_event = [](LimeEvent* e) {
        if (g_queue.empty()) return 0;
        *e = g_queue.front();
        g_queue.pop_front();
        return 1;
    };
    api.message_box = [](const char* caption, const char* text) {
        g_boxes.push_back(std::string(caption) + "|" + text);
    };
    api.ticks = [] { return g_ms; };
    api.ticks_precise = [] { return g_ms / 1000.0; };
    api.sleep_ms = [](uint32_t ms) { g_ms += ms; };
    installNative(api);
}

class Dispatch : public ::testing::Test {
protected:
    void SetUp() override {
        g_queue.clear();
        g_boxes.clear();
        Gamepad::reset();
        installFake();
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
    Gamepad::onConnect.add([&](std::shared_ptr<Gamepad> pad) {
        log.push_back("connect " + std::to_string(pad->id()) + " " + pad->name());
        int32_t id = pad->id();
        pad->onButtonDown.add([&, id](int32_t b) { log.push_back("pad" + std::to_string(id) + " bdown " + std::to_string(b)); });
        pad->onButtonUp.add([&, id](int32_t b) { log.push_back("pad" + std::to_string(id) + " bup " + std::to_string(b)); });
        pad->onAxisMove.add([&, id](int32_t a, double v) {
            log.push_back("pad" + std::to_string(id) + " axis " + std::to_string(a) + "=" + std::to_string(v));
        });
    });
    g_queue = {
        event(LIME_EVENT_KEY_DOWN, 0, 119),
        event(LIME_EVENT_PAD_CONNECT, 3, 0, 0, 0, "Pad One"),
        event(LIME_EVENT_KEY_DOWN, 0, 119, 0, 1),   // auto-repeat: dropped
        event(LIME_EVENT_PAD_BUTTON_DOWN, 3, 6),
        event(LIME_EVENT_PAD_CONNECT, 4, 0, 0, 0, "Pad Two"),
        event(LIME_EVENT_PAD_AXIS, 4, 2, -0.5),
        event(LIME_EVENT_PAD_BUTTON_DOWN, 9, 0),    // unknown pad: dropped
        event(LIME_EVENT_KEY_UP, 0, 119),
        event(LIME_EVENT_PAD_BUTTON_UP, 3, 6),
    };
    app.runFrame();
    const std::vector<std::string> want = {
        "down 119", "connect 3 Pad One", "pad3 bdown 6", "connect 4 Pad Two",
        "pad4 axis 2=-0.500000", "up 119", "pad3 bup 6",
    };
    EXPECT_EQ(want, log);
    EXPECT_TRUE(g_queue.empty());
    EXPECT_EQ(2u, Gamepad::devices().size());
}

TEST_F(Dispatch, QuitEndsTheLoopWithCodeZeroAfterThatFrame) {
    Application app;
    app.createWindow(small());
    int frames = 0;
    app.onUpdate.add([&] {
        if (++frames == 3) g_queue.push_back(event(LIME_EVENT_QUIT, 0, 0));
    });
    EXPECT_EQ(0, app.exec());
    EXPECT_EQ(4, frames);
}

TEST_F(Dispatch, RequestedExitCodeIsTheLoopsResult) {
    Application app;
    app.createWindow(small());
    app.onUpdate.add([&] { app.requestExit(7); });
    EXPECT_EQ(7, app.exec());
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
    g_ms = 1000;
    app.exec();
    // Ten frames, nine waits between them; the clock only moves by sleeping.
    EXPECT_EQ(1180u, g_ms);
}

TEST_F(Dispatch, AnEscapingErrorShowsTheErrorBoxAndGivesMinusOne) {
    struct Case {
        const char* name;
        std::function<int()> body;
        int wantCode;
        std::string wantBox;
    };
    const Case cases[] = {
        {"runtime error", [] () -> int { throw std::runtime_error("Invalid magic number (should be 0xA5E0)"); }, -1,
         "Error|Invalid magic number (should be 0xA5E0)"},
        {"error without text", [] () -> int { throw std::runtime_error(""); }, -1, "Error|null"},
        {"not an exception object", [] () -> int { throw 42; }, -1, "Error|null"},
        {"a thrown text", [] () -> int { throw std::string("plain text"); }, -1, "Error|plain text"},
        {"no error", [] { return 3; }, 3, ""},
    };
    for (const auto& c : cases) {
        g_boxes.clear();
        EXPECT_EQ(c.wantCode, System::runGuarded(c.body)) << c.name;
        if (c.wantBox.empty()) {
            EXPECT_TRUE(g_boxes.empty()) << c.name;
        } else {
            ASSERT_EQ(1u, g_boxes.size()) << c.name;
            EXPECT_EQ(c.wantBox, g_boxes[0]) << c.name;
        }
    }
}
