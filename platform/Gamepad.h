// Game controllers as the application sees them: a static connect event that hands
// over each pad as it connects, and per-pad axis and button events. Numbering:
// buttons A 0, B 1, X 2, Y 3, BACK 4, GUIDE 5, START 6, left stick 7, right stick 8,
// left shoulder 9, right shoulder 10, d-pad 11..14; axes left x 0, left y 1 (down is
// positive), right x 2, right y 3, triggers 4 and 5; stick values in [-1, 1].
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/ApplicationSignal.h"
#include "platform/native/LimeApi.h"

namespace platform {

class Gamepad {
public:
    Gamepad(int32_t id, std::string name) : _id(id), _name(std::move(name)) {}

    int32_t id() const { return _id; }
    const std::string& name() const { return _name; }
    bool connected() const { return _connected; }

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
