// The instructions screen; see Instructions.h.
#include "code/Instructions.h"

#include "code/Main.h"
#include "code/SpriteAsset.h"
#include "code/game/Game.h"

std::string Instructions::animationFor(InputMode device) {
    return std::string(PREFIX) + (device == InputMode::GAMEPAD ? "gp" : "kb") + SUFFIX;
}

Instructions::Instructions() {
    anim = requireSprite(animationFor(Main::instance()->lastInputMethod), true);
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
