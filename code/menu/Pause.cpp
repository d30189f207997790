// The pause menu; see Pause.h.
#include "code/menu/Pause.h"

#include "code/Main.h"
#include "platform/app/Gamepad.h"
#include "platform/app/Keyboard.h"

namespace menu {

Pause::Pause(std::shared_ptr<State> backTo) : backTo(std::move(backTo)) {
    items.emplace_back("resume", [this] { resume(); });
    items.emplace_back("quit", quit);
    set_selectedItem(0);
}

void Pause::resume() { Main::instance()->setState(backTo); }

void Pause::keyDown(int32_t keyCode, int32_t modifier) {
    if (keyCode == platform::Keyboard::ESCAPE) resume();
    // Escape means nothing to the menu itself; every other key is the menu's.
    Menu::keyDown(keyCode, modifier);
}

void Pause::gamepadButtonDown(int32_t button) {
    if (button == platform::GamepadButton::START) resume();
    Menu::gamepadButtonDown(button);
}

}  // namespace menu
