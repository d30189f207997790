// The screen base; see State.h.
#include "code/State.h"

#include <cmath>

#include "platform/Event.h"
#include "platform/app/Gamepad.h"
#include "platform/app/Keyboard.h"
#include "platform/assets/Assets.h"
#include "platform/sound/Sound.h"
#include "platform/tween/Tween.h"

using platform::GamepadAxis;
using platform::Keyboard;

State::State() = default;

void State::keyDown(int32_t keyCode, int32_t) {
    inputMode = InputMode::KEYBOARD;
    inputKeys[keyCode] = true;
}

void State::keyUp(int32_t keyCode, int32_t) {
    inputMode = InputMode::KEYBOARD;
    inputKeys[keyCode] = false;
}

void State::gamepadButtonDown(int32_t button) { gamepadButtons[button] = true; }

void State::gamepadButtonUp(int32_t button) { gamepadButtons[button] = false; }

void State::update(double) {}

void State::render() {}

namespace {
double outsideDeadZone(double value) { return State::GAMEPAD_THRESHOLD > std::abs(value) ? 0 : value; }

// Every connected pad reaches the screen alike: a button is held while any pad holds
// it, and a stick reads as the pad pushed farthest on that axis.
bool anyPadHolds(int32_t button) {
    for (const auto& [id, pad] : platform::Gamepad::devices())
        if (pad->buttonDown(button)) return true;
    return false;
}

double stickNow(int32_t axis) {
    double value = 0;
    for (const auto& [id, pad] : platform::Gamepad::devices()) {
        const double v = pad->axis(axis);
        if (std::abs(v) > std::abs(value)) value = v;
    }
    return outsideDeadZone(value);
}
}  // namespace

void State::gamepadAxis(int32_t axis, double value) {
    inputMode = InputMode::GAMEPAD;
    value = outsideDeadZone(value);
    switch (axis) {
    case GamepadAxis::LEFT_X: gamepadMovement.x = value; break;
    case GamepadAxis::LEFT_Y: gamepadMovement.y = -value; break;
    case GamepadAxis::RIGHT_X: gamepadDirection.x = value; break;
    default: break;
    }
}

void State::catchUpInput() {
    if (!_shownBefore) {
        _shownBefore = true;
        return;
    }
    for (auto& [key, held] : inputKeys)
        if (held && !Keyboard::down(key)) held = false;
    for (auto& [button, held] : gamepadButtons)
        if (held && !anyPadHolds(button)) held = false;
    // The input mode stays: this sets what the screen would have heard, not a new event.
    gamepadMovement.x = stickNow(GamepadAxis::LEFT_X);
    gamepadMovement.y = -stickNow(GamepadAxis::LEFT_Y);
    gamepadDirection.x = stickNow(GamepadAxis::RIGHT_X);
}

namespace {
bool isHeld(const std::map<int32_t, bool>& record, int32_t code) {
    auto it = record.find(code);
    return it != record.end() && it->second;
}
}  // namespace

bool State::keyHeld(int32_t keyCode) const { return isHeld(inputKeys, keyCode); }
bool State::buttonHeld(int32_t button) const { return isHeld(gamepadButtons, button); }

double State::keyMovementX() const { return double(keyHeld(Keyboard::D)) - double(keyHeld(Keyboard::A)); }
double State::keyMovementY() const { return double(keyHeld(Keyboard::W)) - double(keyHeld(Keyboard::S)); }
double State::keyDirectionX() const { return double(keyHeld(Keyboard::RIGHT)) - double(keyHeld(Keyboard::LEFT)); }

double State::inputMovementX() const { return inputMode == InputMode::KEYBOARD ? keyMovementX() : gamepadMovement.x; }
double State::inputMovementY() const { return inputMode == InputMode::KEYBOARD ? keyMovementY() : gamepadMovement.y; }
double State::inputDirectionX() const { return inputMode == InputMode::KEYBOARD ? keyDirectionX() : gamepadDirection.x; }

namespace {
// A screen hears of its channels' completions before anyone else, so that a paused
// screen can hold them.
constexpr int SCREEN_FIRST = 1;
}  // namespace

std::shared_ptr<platform::SoundChannel> State::playSound(const std::string& name, std::optional<double> startTime,
                                                         std::optional<int> loops,
                                                         std::optional<platform::SoundTransform> transform) {
    if (soundsPaused()) return nullptr;
    auto sound = platform::Assets::getSound(name, true);
    if (!sound) return nullptr;
    auto channel = sound->play(startTime.value_or(0), loops.value_or(0), transform);
    if (!channel) return nullptr;
    playingSounds[name].push_back(channel);
    // The handler must keep neither the screen alive (a channel can outlive it) nor the
    // channel (which holds the handler).
    std::weak_ptr<platform::SoundChannel> weak = channel;
    channel->addEventListener(platform::Event::SOUND_COMPLETE,
                              platform::listener(whileAlive([this, name, weak](platform::Event& e) {
                                  soundCompleted(name, weak.lock(), e);
                              })),
                              SCREEN_FIRST);
    return channel;
}

void State::soundCompleted(const std::string& name, const std::shared_ptr<platform::SoundChannel>& channel,
                           platform::Event& event) {
    if (soundsPaused()) {
        event.stopImmediatePropagation();
        if (channel) _heldCompletions.push_back(channel);
        return;
    }
    auto it = playingSounds.find(name);
    if (it == playingSounds.end()) return;
    auto& list = it->second;
    for (auto c = list.begin(); c != list.end(); ++c) {
        if (*c == channel) {
            list.erase(c);
            break;
        }
    }
}

void State::stopSound(const std::shared_ptr<platform::SoundChannel>& channel) {
    if (!channel) return;
    for (auto& [name, list] : playingSounds) {
        for (auto c = list.begin(); c != list.end();) {
            if (*c == channel) {
                (*c)->stop();
                c = list.erase(c);
            } else {
                ++c;
            }
        }
    }
    // A held one stays held, stopped, so that it does not resume while its fades go on
    // with the screen's, as a stopped playing one's do.
    if (pausedSounds)
        for (auto& [name, records] : *pausedSounds)
            for (auto& r : records)
                if (r.channel == channel) r.channel->stop();
    std::erase(_heldCompletions, channel);
}

namespace {
// The id the tween kit knows this screen by (its tweens target it as a display object).
const void* tweenTarget(const State& screen) { return static_cast<const platform::DisplayObject*>(&screen); }
}  // namespace

void State::pauseSounds() {
    if (!pausedSounds) pausedSounds.emplace();
    for (auto& [name, list] : playingSounds) {
        auto& records = (*pausedSounds)[name];
        for (auto& c : list) {
            // One that has just ended is not held: its completion is on its way, and
            // the screen holds that instead.
            if (!c->pause()) continue;
            records.push_back(PauseRecord{c->position(), c->soundTransform(), c});
            platform::Tweens::global().pause(c);
        }
    }
    playingSounds.clear();
    platform::Tweens::global().pause(tweenTarget(*this));
}

void State::resumeSounds() {
    platform::Tweens::global().resume(tweenTarget(*this));
    if (!pausedSounds) return;
    auto paused = std::move(*pausedSounds);
    pausedSounds.reset();
    for (auto& [name, records] : paused) {
        for (auto& r : records) {
            platform::Tweens::global().resume(r.channel);
            // Stopped while held, or no room in the mixer: it stays silent.
            if (r.channel->resume()) playingSounds[name].push_back(r.channel);
        }
    }
    // Now that the screen plays again, what waited on those completions goes on (the
    // ghost's next voice starts here). This screen's own handler hears them too and
    // finds nothing listed; a listener that pauses the screen again has the rest held.
    auto completions = std::move(_heldCompletions);
    _heldCompletions.clear();
    for (const auto& c : completions) c->dispatchEvent(platform::Event(platform::Event::SOUND_COMPLETE));
}
