// A small first screen that shows input and sound working, until the main menu
// takes its place: held keys and pad buttons light pixels of the 32 x 32 picture,
// the left stick moves a dot, Space or pad button A plays a sound. Each key press
// and button press is also written as a diagnostic line.
#pragma once

#include <memory>

#include "State.h"
#include "platform/Bitmap.h"
#include "platform/BitmapData.h"

class DemoScreen : public State {
public:
    // Played on Space or button A.
    static constexpr const char* SOUND = "assets/sound/coin.ogg";

    DemoScreen();

    void keyDown(int32_t keyCode, int32_t modifier) override;
    void gamepadButtonDown(int32_t button) override;
    void update(double dt) override;
    void render() override;

    const std::shared_ptr<platform::BitmapData>& picture() const { return _picture; }

private:
    std::shared_ptr<platform::BitmapData> _picture;
    std::shared_ptr<platform::Bitmap> _bitmap;
    double _time = 0;  // seconds shown, for the blinking corner
};
