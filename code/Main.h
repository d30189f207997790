// The root display object: scales everything by 10 so every screen draws a 32 x 32
// logical picture into the 320 x 320 window, owns the current screen, drives it from
// the frame event (update with the time step, then render of the screen current
// after that update) and forwards keyboard and gamepad events to it. setState is the
// only way to change screens. Every screen reaches the root as Main::instance().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "code/InputMode.h"
#include "code/Lifetime.h"
#include "code/State.h"
#include "platform/Event.h"
#include "platform/app/Gamepad.h"
#include "platform/display/Sprite.h"

class Main : public platform::Sprite {
public:
    // Makes a Main that is not on any display list yet (tests, and DocumentClass,
    // which adds itself to its container first). Needs the current application's window.
    static std::shared_ptr<Main> create();

    // Makes the first screen; set by the program (the main menu) before the root is
    // made. Unset, the first screen is a blank State (shell tests need no assets).
    static std::function<std::shared_ptr<State>()> firstState;

    // The one root, or none before it is made.
    static Main* get_instance() { return _instance; }
    static Main* instance() { return _instance; }

    // Pauses the old screen's sounds and takes it off the display list, shows the new
    // one, catches its input up with the platform's (State::catchUpInput) and resumes
    // its sounds. The switch takes effect at once.
    void setState(std::shared_ptr<State> state);
    const std::shared_ptr<State>& currentState() const { return _currentState; }

    // The pad that connected last; written, never read.
    std::shared_ptr<platform::Gamepad> activeGamepad;
    // The kind of the last input event that Main received.
    InputMode lastInputMethod = InputMode::KEYBOARD;

    void onEnterFrame(platform::Event& event);
    void onAddedToStage(platform::Event& event);
    void onKeyDown(int32_t keyCode, int32_t modifier);
    void onKeyUp(int32_t keyCode, int32_t modifier);
    void onGamepadConnect(const std::shared_ptr<platform::Gamepad>& gamepad);
    void onGamepadAxisMove(int32_t axis, double value);
    void onGamepadButtonDown(int32_t button);
    void onGamepadButtonUp(int32_t button);

    ~Main() override;

protected:
    Main() = default;
    // The construction steps after the display object exists: scale, handlers, first
    // screen. Split from the C++ constructor so that DocumentClass can join its
    // container before any of this runs.
    void construct();

private:
    static Main* _instance;

    std::shared_ptr<State> _currentState;
    int32_t _lastTime = 0;
    platform::Listener _enterFrame;
    platform::Listener _addedToStage;
    uint64_t _keyDownId = 0;
    uint64_t _keyUpId = 0;
    uint64_t _connectId = 0;
    // What the pads' handlers check: Main does not keep their ids to remove them.
    Lifetime _lifetime;
};
