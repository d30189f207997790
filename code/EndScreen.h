// What the died and survived screens share: their picture over the whole screen, and
// a confirming press (Enter, Space, E or any gamepad button) that leaves for the next
// screen, made only then. Presses are not recorded: only the play screen keeps held
// keys.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "State.h"
#include "platform/Bitmap.h"

class EndScreen : public State {
public:
    using NextScreen = std::function<std::shared_ptr<State>()>;

    EndScreen(const std::string& picture, NextScreen next);

    // The picture shown, the screen's only child.
    std::shared_ptr<platform::Bitmap> bmp;

    void keyDown(int32_t keyCode, int32_t modifier) override;
    void gamepadButtonDown(int32_t button) override;

private:
    void leave();

    NextScreen _next;
};
