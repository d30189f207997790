// What the died and survived screens share: their picture over the whole screen,
// fading in from transparent over TIME seconds, and a confirming press (Enter, Space,
// E or any gamepad button) that leaves for the next screen, made only then, also
// during the fade. Presses are not recorded: only the play screen keeps held keys.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "code/State.h"
#include "platform/display/Bitmap.h"

class EndScreen : public State {
public:
    using NextScreen = std::function<std::shared_ptr<State>()>;

    // picture: an image asset (throws when it is missing); fadeTime in seconds.
    EndScreen(const std::string& picture, double fadeTime, NextScreen next);

    // The picture shown, the screen's only child.
    std::shared_ptr<platform::Bitmap> bmp;
    // Seconds the fade has run, never above TIME.
    double t = 0;
    // Length of the fade in seconds.
    const double TIME;

    void keyDown(int32_t keyCode, int32_t modifier) override;
    void gamepadButtonDown(int32_t button) override;
    // The fade: alpha (t / TIME)^2 from the time before this step, 1 once t reaches TIME.
    void update(double dt) override;

private:
    void leave();

    NextScreen _next;
};
