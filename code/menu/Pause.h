// The pause menu, shown while the play screen is paused; it keeps that screen and
// hands it back. For now a black screen that goes back on Escape or the gamepad's
// START button; the menu with its items comes with the menus.
#pragma once

#include <memory>

#include "code/State.h"

namespace menu {

class Pause : public State {
public:
    explicit Pause(std::shared_ptr<State> backTo);

    // The screen to return to.
    std::shared_ptr<State> backTo;

    void keyDown(int32_t keyCode, int32_t modifier) override;
    void gamepadButtonDown(int32_t button) override;

    void resume();
};

}  // namespace menu
