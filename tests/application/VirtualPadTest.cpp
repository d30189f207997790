// The real native module, headless (SDL's dummy video and audio drivers): a virtual
// gamepad attached through the module reports its connection with its name, and its
// buttons and sticks with the controller numbering (A 0, START 6, right shoulder 10;
// left x 0, left y 1, right x 2) and values in [-1, 1]; asked what is held, it says
// what its events said.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/app/Gamepad.h"
#include "platform/app/System.h"

using platform::GamepadAxis;
using platform::GamepadButton;

namespace {

std::vector<LimeEvent> drain(const LimeApi& api, int wantAtLeast) {
    std::vector<LimeEvent> out;
    for (int tries = 0; tries < 200 && int(out.size()) < wantAtLeast; ++tries) {
        LimeEvent e;
        while (api.poll_event(&e)) out.push_back(e);
        if (int(out.size()) < wantAtLeast) api.sleep_ms(5);
    }
    return out;
}

}  // namespace

TEST(VirtualPad, ReportsConnectionButtonsAndSticksWithControllerNumbering) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    LimeApi api = platform::System::loadNative(QX_MODULE_DIR);
    ASSERT_EQ(0, api.init()) << api.error();

    int32_t device = api.pad_attach_virtual("Test Pad", 6, 15);
    ASSERT_GE(device, 0) << api.error();
    auto connect = drain(api, 1);
    ASSERT_FALSE(connect.empty());
    EXPECT_EQ(LIME_EVENT_PAD_CONNECT, connect[0].type);
    EXPECT_EQ(std::string("Test Pad"), connect[0].text);
    int32_t pad = connect[0].pad;
    EXPECT_EQ(device, pad) << "attaching gives the id that the pad's events carry";

    struct Case {
        const char* name;
        bool button;
        int32_t number;
        double value;        // button: 1 down, 0 up
        int32_t wantType;
        double wantValue;
    };
    const Case cases[] = {
        {"A down", true, GamepadButton::A, 1, LIME_EVENT_PAD_BUTTON_DOWN, 0},
        {"A up", true, GamepadButton::A, 0, LIME_EVENT_PAD_BUTTON_UP, 0},
        {"START down", true, GamepadButton::START, 1, LIME_EVENT_PAD_BUTTON_DOWN, 0},
        {"right shoulder down", true, GamepadButton::RIGHT_SHOULDER, 1, LIME_EVENT_PAD_BUTTON_DOWN, 0},
        {"left stick x half", false, GamepadAxis::LEFT_X, 0.5, LIME_EVENT_PAD_AXIS, 0.5},
        {"left stick y full up", false, GamepadAxis::LEFT_Y, -1.0, LIME_EVENT_PAD_AXIS, -1.0},
        {"right stick x full", false, GamepadAxis::RIGHT_X, 1.0, LIME_EVENT_PAD_AXIS, 1.0},
    };
    for (const auto& c : cases) {
        if (c.button) {
            api.pad_set_virtual_button(device, c.number, c.value != 0);
        } else {
            api.pad_set_virtual_axis(device, c.number, c.value);
        }
        auto events = drain(api, 1);
        ASSERT_EQ(1u, events.size()) << c.name;
        EXPECT_EQ(c.wantType, events[0].type) << c.name;
        EXPECT_EQ(pad, events[0].pad) << c.name;
        EXPECT_EQ(c.number, events[0].code) << c.name;
        if (!c.button) {
            EXPECT_NEAR(c.wantValue, events[0].value, 1e-3) << c.name;
        }
        // Asked rather than told, the pad says the same.
        if (c.button)
            EXPECT_EQ(c.value != 0 ? 1 : 0, api.pad_button_down(pad, c.number)) << c.name;
        else
            EXPECT_NEAR(c.wantValue, api.pad_axis(pad, c.number), 1e-3) << c.name;
    }
    EXPECT_EQ(1, api.pad_button_down(pad, GamepadButton::START)) << "still held";
    EXPECT_EQ(0, api.pad_button_down(pad, GamepadButton::B)) << "never pressed";
    EXPECT_EQ(0, api.pad_button_down(pad, 99)) << "no such button";
    EXPECT_EQ(0.0, api.pad_axis(pad, 99)) << "no such axis";
    EXPECT_EQ(0, api.pad_button_down(pad + 100, GamepadButton::START)) << "no such pad";
    EXPECT_EQ(0.0, api.pad_axis(pad + 100, GamepadAxis::LEFT_Y)) << "no such pad";
    EXPECT_EQ(0, api.key_down('w')) << "no key pressed";
    EXPECT_EQ(0, api.key_down(-5)) << "no such key";
    api.quit();
}
