// The pause screen; see Pause.h.
#include "code/menu/Pause.h"

#include "code/Main.h"
#include "platform/Gamepad.h"
#include "platform/Keyboard.h"

namespace menu {

Pause::Pause(std::shared_ptr<State> backTo) : backTo(std::move(backTo)) {
    graphics().beginFill(0);
    graphics().drawRect(0, 0, 32, 32);
    graphics().endFill();
}

// Presses are not recorded: only the play screen keeps held keys.
void Pause::keyDown(int32_t keyCode, int32_t) {
    if (keyCode == platform::Keyboard::ESCAPE) resume();
}

void Pause::gamepadButtonDown(int32_t button) {
    if (button == platform::GamepadButton::START) resume();
}

void Pause::resume() {
    if (auto* root = Main::instance()) root->setState(backTo);
}

}  // namespace menu
