// The instructions screen; see Instructions.h.
#include "code/Instructions.h"

#include "code/Main.h"
#include "code/RequiredAsset.h"
#include "code/game/Game.h"

Instructions::Instructions() {
    const char* device = Main::instance()->lastInputMethod == InputMode::GAMEPAD ? "gp" : "kb";
    const std::string path = std::string(PREFIX) + device + SUFFIX;
    auto bytes = requireBytes(path);
    anim = readAsset(path, [&] { return lumora::Lumora::fromBytes(*bytes); });
    // The animation may outlive the screen.
    anim->play(std::nullopt, 1, whileAlive([this] { proceed(); }));
    addChild(anim);
}

void Instructions::proceed() {
    // Paused first, so that the animation's end can no longer start a second game.
    anim->pause();
    Main::instance()->setState(std::make_shared<game::Game>());
}

void Instructions::keyDown(int32_t, int32_t) { proceed(); }

void Instructions::gamepadButtonDown(int32_t) { proceed(); }
