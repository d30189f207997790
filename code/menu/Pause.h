// The pause menu, opened by the play screen with itself to return to: "resume" and
// "quit"; Escape and the pad's START also resume, whatever is selected. It holds the
// paused screen until it is left.
#pragma once

#include <memory>

#include "code/menu/Menu.h"

namespace menu {

class Pause : public Menu {
public:
    explicit Pause(std::shared_ptr<State> backTo);

    // The screen to return to.
    std::shared_ptr<State> backTo;

    // Makes backTo current again (its sounds resume from where they were).
    void resume();

    void keyDown(int32_t keyCode, int32_t modifier) override;
    void gamepadButtonDown(int32_t button) override;
};

}  // namespace menu
