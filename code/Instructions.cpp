// The instructions screen; see Instructions.h.
#include "Instructions.h"

#include "Main.h"
#include "RequiredAsset.h"
#include "code/game/Game.h"

Instructions::Instructions() {
    const char* device = Main::instance()->lastInputMethod == InputMode::GAMEPAD ? "gp" : "kb";
    const std::string path = std::string(PREFIX) + device + SUFFIX;
    auto bytes = requireBytes(path);
    anim = readAsset(path, [&] { return lumora::Lumora::fromBytes(*bytes); });
    anim->play(std::nullopt, 1, [this, alive = std::weak_ptr<char>(_alive)] {
        if (alive.lock()) proceed();
    });
    addChild(anim);
}

void Instructions::proceed() {
    // Paused first, so that the animation's end can no longer start a second game.
    anim->pause();
    Main::instance()->setState(std::make_shared<game::Game>());
}

void Instructions::keyDown(int32_t, int32_t) { proceed(); }

void Instructions::gamepadButtonDown(int32_t) { proceed(); }
