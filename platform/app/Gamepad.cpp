// Game controllers; see Gamepad.h.
#include "platform/app/Gamepad.h"

#include <cstring>

#include "platform/Native.h"

namespace platform {

namespace {
// A function-local static, so the registry exists on first use whatever order static objects start
// in. It maps the native pad id to the pads that connected and have not disconnected since.
std::map<int32_t, std::shared_ptr<Gamepad>>& pads() {
    static std::map<int32_t, std::shared_ptr<Gamepad>> all;
    return all;
}
}  // namespace

Signal<std::shared_ptr<Gamepad>> Gamepad::onConnect;

const std::map<int32_t, std::shared_ptr<Gamepad>>& Gamepad::devices() { return pads(); }

// Asks the native module for the live state rather than replaying events. After a disconnect it
// answers without asking the module.
bool Gamepad::buttonDown(int32_t button) const { return _connected && native().pad_button_down(_id, button) != 0; }

double Gamepad::axis(int32_t axis) const { return _connected ? native().pad_axis(_id, axis) : 0.0; }

void Gamepad::reset() {
    pads().clear();
    onConnect.removeAll();
}

bool Gamepad::dispatchNative(const LimeEvent& e) {
    switch (e.type) {
    case LIME_EVENT_PAD_CONNECT: {
        // The name is read up to its first NUL but never past the array, so an unterminated name
        // stays in bounds. A connect for an id already present replaces the entry, and the old
        // object gets no onDisconnect.
        auto pad = std::make_shared<Gamepad>(e.pad, std::string(e.text, strnlen(e.text, sizeof e.text)));
        pads()[e.pad] = pad;
        onConnect.dispatch(pad);
        return true;
    }
    case LIME_EVENT_PAD_DISCONNECT: {
        auto it = pads().find(e.pad);
        if (it == pads().end()) return true;
        // Copied before erasing so the pad outlives its map entry while onDisconnect handlers run.
        // Clearing _connected first means those handlers already see buttons up and axes 0.
        auto pad = it->second;
        pads().erase(it);
        pad->_connected = false;
        pad->onDisconnect.dispatch();
        return true;
    }
    case LIME_EVENT_PAD_AXIS:
    case LIME_EVENT_PAD_BUTTON_DOWN:
    case LIME_EVENT_PAD_BUTTON_UP: {
        auto it = pads().find(e.pad);
        if (it == pads().end()) return true;
        auto pad = it->second;  // kept alive while its handlers run
        if (e.type == LIME_EVENT_PAD_AXIS) pad->onAxisMove.dispatch(e.code, e.value);
        else if (e.type == LIME_EVENT_PAD_BUTTON_DOWN) pad->onButtonDown.dispatch(e.code);
        else pad->onButtonUp.dispatch(e.code);
        return true;
    }
    // Anything not pad-related reports false so callers can tell pad events apart.
    default:
        return false;
    }
}

}  // namespace platform
