// The demo screen; see DemoScreen.h.
#include "DemoScreen.h"

#include <cmath>
#include <string>

#include "platform/Gamepad.h"
#include "platform/Keyboard.h"
#include "platform/Log.h"

using platform::GamepadButton;
using platform::Keyboard;

namespace {

constexpr uint32_t BACKGROUND = 0xFF101018;
constexpr uint32_t KEY_ON = 0xFFFFD040;
constexpr uint32_t KEY_OFF = 0xFF303040;
constexpr uint32_t BUTTON_ON = 0xFF40FF60;
constexpr uint32_t STICK = 0xFF60A0FF;

struct Lamp {
    int32_t key;
    int x, y;
};

// W A S D as a cross at the left, the arrows at the right, Space and Shift below.
constexpr Lamp KEY_LAMPS[] = {
    {Keyboard::W, 4, 2}, {Keyboard::A, 2, 4}, {Keyboard::S, 4, 4}, {Keyboard::D, 6, 4},
    {Keyboard::UP, 26, 2}, {Keyboard::LEFT, 24, 4}, {Keyboard::DOWN, 26, 4}, {Keyboard::RIGHT, 28, 4},
    {Keyboard::SPACE, 14, 4}, {Keyboard::LEFT_SHIFT, 17, 4}, {Keyboard::ESCAPE, 2, 0}, {Keyboard::ENTER, 29, 0},
};

}  // namespace

DemoScreen::DemoScreen()
    : _picture(std::make_shared<platform::BitmapData>(32, 32, false, BACKGROUND)),
      _bitmap(std::make_shared<platform::Bitmap>(_picture)) {
    addChild(_bitmap);
}

void DemoScreen::keyDown(int32_t keyCode, int32_t modifier) {
    State::keyDown(keyCode, modifier);
    QX_TRACE("Key down: " + std::to_string(keyCode));
    if (keyCode == Keyboard::SPACE) playSound(SOUND);
}

void DemoScreen::gamepadButtonDown(int32_t button) {
    State::gamepadButtonDown(button);
    QX_TRACE("Button down: " + std::to_string(button));
    if (button == GamepadButton::A) playSound(SOUND);
}

void DemoScreen::update(double dt) { _time += dt; }

void DemoScreen::render() {
    auto& p = *_picture;
    p.fillRect(p.rect(), BACKGROUND);
    for (const auto& lamp : KEY_LAMPS) {
        auto it = inputKeys.find(lamp.key);
        bool on = it != inputKeys.end() && it->second;
        p.fillRect({double(lamp.x), double(lamp.y), 2, 2}, on ? KEY_ON : KEY_OFF);
    }
    // Pad buttons 0..15 along the bottom row.
    for (int b = 0; b < 16; ++b) {
        auto it = gamepadButtons.find(b);
        bool on = it != gamepadButtons.end() && it->second;
        p.setPixel32(b * 2, 31, on ? BUTTON_ON : KEY_OFF);
    }
    // The left stick's dot in a 13 x 13 field around (15, 18); the right stick's x below it.
    int sx = 15 + int(std::lround(gamepadMovement.x * 6));
    int sy = 18 - int(std::lround(gamepadMovement.y * 6));
    p.fillRect({9, 12, 13, 13}, 0xFF181828);
    p.setPixel32(sx, sy, STICK);
    p.setPixel32(15 + int(std::lround(gamepadDirection.x * 6)), 27, STICK);
    // A blinking corner shows frames are running.
    p.setPixel32(31, 31, std::fmod(_time, 1.0) < 0.5 ? 0xFFFFFFFF : BACKGROUND);
}
