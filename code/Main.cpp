// The root display object and frame loop; see Main.h.
#include "code/Main.h"

#include "platform/Lib.h"
#include "platform/Log.h"
#include "platform/app/Application.h"

Main* Main::_instance = nullptr;
std::function<std::shared_ptr<State>()> Main::firstState;

std::shared_ptr<Main> Main::create() {
    std::shared_ptr<Main> m(new Main());
    m->construct();
    return m;
}

Main::~Main() {
    if (auto* app = platform::Application::current(); app && app->window()) {
        app->window()->onKeyDown.remove(_keyDownId);
        app->window()->onKeyUp.remove(_keyUpId);
    }
    platform::Gamepad::onConnect.remove(_connectId);
    if (_instance == this) _instance = nullptr;
}

void Main::construct() {
    setScaleX(10);
    setScaleY(10);
    _instance = this;
    if (auto* app = platform::Application::current(); app && app->window()) {
        _keyDownId = app->window()->onKeyDown.add([this](int32_t k, int32_t m) { onKeyDown(k, m); });
        _keyUpId = app->window()->onKeyUp.add([this](int32_t k, int32_t m) { onKeyUp(k, m); });
    }
    _connectId = platform::Gamepad::onConnect.add([this](std::shared_ptr<platform::Gamepad> pad) { onGamepadConnect(pad); });
    // Pads plugged in before the game started were announced while the assets loaded,
    // before this root existed: route them too.
    for (const auto& [id, pad] : platform::Gamepad::devices()) onGamepadConnect(pad);
    _enterFrame = platform::listener([this](platform::Event& e) { onEnterFrame(e); });
    _addedToStage = platform::listener([this](platform::Event& e) { onAddedToStage(e); });
    addEventListener(platform::Event::ENTER_FRAME, _enterFrame);
    addEventListener(platform::Event::ADDED_TO_STAGE, _addedToStage);
    setState(firstState ? firstState() : std::make_shared<State>());
}

void Main::setState(std::shared_ptr<State> state) {
    if (_currentState) {
        _currentState->pauseSounds();
        removeChild(_currentState);
    }
    _currentState = std::move(state);
    addChild(_currentState);
    _currentState->catchUpInput();
    _currentState->resumeSounds();
}

void Main::onAddedToStage(platform::Event&) { _lastTime = platform::Lib::getTimer(); }

void Main::onEnterFrame(platform::Event&) {
    int32_t t = platform::Lib::getTimer();
    // Local owners: a screen that switches away during its update or render (a ghost
    // catching the player) is let go of by setState, and must live until its call ends.
    if (auto updated = _currentState) {
        updated->update(double(t - _lastTime) / 1000.0);
        // The screen that update switched to, if it switched, is drawn this frame.
        if (auto current = _currentState) current->render();
    }
    _lastTime = t;
}

// Each handler records the device before it forwards, so that a screen the event
// opens (the instructions, after "start" confirmed with A) sees who pressed.
void Main::onKeyDown(int32_t keyCode, int32_t modifier) {
    lastInputMethod = InputMode::KEYBOARD;
    if (auto s = _currentState) s->keyDown(keyCode, modifier);
}

void Main::onKeyUp(int32_t keyCode, int32_t modifier) {
    lastInputMethod = InputMode::KEYBOARD;
    if (auto s = _currentState) s->keyUp(keyCode, modifier);
}

void Main::onGamepadAxisMove(int32_t axis, double value) {
    lastInputMethod = InputMode::GAMEPAD;
    if (auto s = _currentState) s->gamepadAxis(axis, value);
}

void Main::onGamepadButtonDown(int32_t button) {
    lastInputMethod = InputMode::GAMEPAD;
    if (auto s = _currentState) s->gamepadButtonDown(button);
}

void Main::onGamepadButtonUp(int32_t button) {
    lastInputMethod = InputMode::GAMEPAD;
    if (auto s = _currentState) s->gamepadButtonUp(button);
}

void Main::onGamepadConnect(const std::shared_ptr<platform::Gamepad>& gamepad) {
    platform::trace("code/Main", 66, "Gamepad connected: " + gamepad->name());
    // Every pad stays routed. The pad may outlive this root (tests make several).
    gamepad->onAxisMove.add(_lifetime.guard([this](int32_t axis, double value) { onGamepadAxisMove(axis, value); }));
    gamepad->onButtonDown.add(_lifetime.guard([this](int32_t button) { onGamepadButtonDown(button); }));
    gamepad->onButtonUp.add(_lifetime.guard([this](int32_t button) { onGamepadButtonUp(button); }));
    activeGamepad = gamepad;
}
