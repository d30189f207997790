// Game controllers as the application sees them: a static connect event that hands
// over each pad as it connects, and per-pad axis and button events, numbered as in
// GamepadButton and GamepadAxis below; stick values in [-1, 1], left y down positive.
// Besides the events, a pad says what is held on it now.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/app/ApplicationSignal.h"
#include "platform/native/LimeApi.h"

namespace platform {

// Button numbers of every pad with a controller mapping.
struct GamepadButton {
    static constexpr int32_t A = 0;
    static constexpr int32_t B = 1;
    static constexpr int32_t X = 2;
    static constexpr int32_t Y = 3;
    static constexpr int32_t BACK = 4;
    static constexpr int32_t GUIDE = 5;
    static constexpr int32_t START = 6;
    static constexpr int32_t LEFT_STICK = 7;
    static constexpr int32_t RIGHT_STICK = 8;
    static constexpr int32_t LEFT_SHOULDER = 9;
    static constexpr int32_t RIGHT_SHOULDER = 10;
    static constexpr int32_t DPAD_UP = 11;
    static constexpr int32_t DPAD_DOWN = 12;
    static constexpr int32_t DPAD_LEFT = 13;
    static constexpr int32_t DPAD_RIGHT = 14;
};

// Axis numbers; the sticks' y axes are positive downwards.
struct GamepadAxis {
    static constexpr int32_t LEFT_X = 0;
    static constexpr int32_t LEFT_Y = 1;
    static constexpr int32_t RIGHT_X = 2;
    static constexpr int32_t RIGHT_Y = 3;
    static constexpr int32_t TRIGGER_LEFT = 4;
    static constexpr int32_t TRIGGER_RIGHT = 5;
};

class Gamepad {
public:
    Gamepad(int32_t id, std::string name) : _id(id), _name(std::move(name)) {}

    int32_t id() const { return _id; }
    const std::string& name() const { return _name; }
    bool connected() const { return _connected; }

    // The button is down now, and the axis's value now, as of the events polled so far;
    // up and 0 once the pad is gone, and for a button or axis it does not have.
    bool buttonDown(int32_t button) const;
    double axis(int32_t axis) const;

    Signal<int32_t, double> onAxisMove;  // axis, value
    Signal<int32_t> onButtonDown;        // button
    Signal<int32_t> onButtonUp;
    Signal<> onDisconnect;

    // Every pad as it connects, after it is in devices().
    static Signal<std::shared_ptr<Gamepad>> onConnect;
    // The connected pads by id.
    static const std::map<int32_t, std::shared_ptr<Gamepad>>& devices();

    // Hands one native pad event to the pad it belongs to (the application's loop
    // calls this for every pad event, in arrival order). Events of unknown pads are
    // dropped. Returns true when the event was a pad event.
    static bool dispatchNative(const LimeEvent& event);
    // Forgets every pad (tests).
    static void reset();

private:
    int32_t _id;
    std::string _name;
    bool _connected = true;
};

}  // namespace platform
