// The screen between the main menu's "start" and the play screen: a short animation
// of the controls for the device the player used last (keyboard or gamepad), played
// once. It leaves for a new game when the animation has ended or at the first key or
// button pressed; releases and stick motion do not count.
#pragma once

#include <memory>
#include <string>

#include "code/InputMode.h"
#include "code/State.h"
#include "lumora/Lumora.h"

class Instructions : public State {
public:
    // "assets/ui/instructions_" + "kb" or "gp" + ".aseprite".
    static constexpr const char* PREFIX = "assets/ui/instructions_";
    static constexpr const char* SUFFIX = ".aseprite";
    // The animation's asset path for the device.
    static std::string animationFor(InputMode device);

    // Picks the animation by Main's lastInputMethod and starts it. Throws when its
    // file is missing or cannot be read.
    Instructions();

    // The animation, the screen's child; it advances itself on the frame events.
    std::shared_ptr<lumora::Lumora> anim;

    // Stops the animation where it is and starts a new game.
    void proceed();

    void keyDown(int32_t keyCode, int32_t modifier) override;
    void gamepadButtonDown(int32_t button) override;
};
