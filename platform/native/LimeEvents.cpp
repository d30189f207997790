// The module's events: SDL's queue translated into LimeEvents. Keys keep SDL's key
// codes; gamepads go through SDL_GameController, so every pad reports the same
// numbering (buttons A 0 .. START 6 .. right shoulder 10; axes left x 0, left y 1,
// right x 2, right y 3, triggers 4 and 5) with stick values scaled to [-1, 1].
// A joystick that SDL has no controller mapping for reports its raw numbering.
// Virtual pads (SDL_JoystickAttachVirtualEx) let tests play without hardware. The
// queries of what is held now read SDL's own state, which the polling keeps.
#include "LimeInternal.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>

namespace lime {

namespace {

// Pads opened as game controllers, keyed by the instance id that their later events and their
// removal carry. Each handle is closed on removal or in closePads.
std::map<SDL_JoystickID, SDL_GameController*> g_controllers;
std::map<SDL_JoystickID, SDL_Joystick*> g_joysticks;   // pads without a controller mapping
std::map<SDL_JoystickID, SDL_Joystick*> g_virtual;     // the pad's id -> handle, for the setters
std::deque<LimeEvent> g_pending;                        // translated events not handed out yet
// The last full-screen state reported. A FULLSCREEN event is queued only when a size change finds
// the state different; since this starts false, a window that starts full screen reports it at its
// first size change.
bool g_wasFullscreen = false;

// Divides by 32767, so 16384 gives about 0.5, and the raw minimum -32768 lands just below -1 and
// is clamped to -1.
double axisValue(Sint16 raw) {
    return std::clamp(double(raw) / 32767.0, -1.0, 1.0);
}

// Zeroes every field, so a field an event type does not use reads 0 and its text is empty.
LimeEvent blank(int32_t type) {
    LimeEvent e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    return e;
}

// Copies at most 127 bytes and always terminates the text. A null name becomes the empty text.
void setText(LimeEvent& e, const char* text) {
    std::strncpy(e.text, text ? text : "", sizeof e.text - 1);
    e.text[sizeof e.text - 1] = '\0';
}

// Queues zero, one or two LimeEvents per SDL event. Every SDL event passes the window-manager
// check first, before any filtering by type.
void translate(const SDL_Event& s) {
    noticeWindowManagerEvent(s);
    switch (s.type) {
    case SDL_QUIT:
        g_pending.push_back(blank(LIME_EVENT_QUIT));
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        LimeEvent e = blank(s.type == SDL_KEYDOWN ? LIME_EVENT_KEY_DOWN : LIME_EVENT_KEY_UP);
        e.code = int32_t(s.key.keysym.sym);
        e.modifier = int32_t(s.key.keysym.mod);
        e.repeat = s.key.repeat ? 1 : 0;
        g_pending.push_back(e);
        break;
    }
    case SDL_WINDOWEVENT:
        // Only size changes produce events. A switch to or from full screen changes the size, so
        // the state is compared here. Going full screen queues RESIZE and then FULLSCREEN with
        // code 1.
        if (s.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            LimeEvent e = blank(LIME_EVENT_RESIZE);
            e.code = s.window.data1;
            e.modifier = s.window.data2;
            g_pending.push_back(e);
            bool full = lime_window_fullscreen() != 0;
            if (full != g_wasFullscreen) {
                g_wasFullscreen = full;
                LimeEvent f = blank(LIME_EVENT_FULLSCREEN);
                f.code = full ? 1 : 0;
                g_pending.push_back(f);
            }
        }
        break;
    case SDL_CONTROLLERDEVICEADDED: {
        // Opens by device index. The instance id read from the handle, not the index, is what
        // later events carry and what the map is keyed by.
        SDL_GameController* c = SDL_GameControllerOpen(s.cdevice.which);
        if (!c) break;
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        if (g_controllers.count(id)) {
            SDL_GameControllerClose(c);  // already open: SDL reports a pad once per open call
            break;
        }
        g_controllers[id] = c;
        LimeEvent e = blank(LIME_EVENT_PAD_CONNECT);
        e.pad = id;
        setText(e, SDL_GameControllerName(c));
        g_pending.push_back(e);
        break;
    }
    case SDL_JOYDEVICEADDED: {
        // A device that SDL can map also arrives as SDL_CONTROLLERDEVICEADDED. Skipping it here
        // keeps it from connecting twice.
        if (SDL_IsGameController(s.jdevice.which)) break;  // handled as a controller
        SDL_Joystick* j = SDL_JoystickOpen(s.jdevice.which);
        if (!j) break;
        SDL_JoystickID id = SDL_JoystickInstanceID(j);
        if (g_joysticks.count(id)) {
            SDL_JoystickClose(j);
            break;
        }
        g_joysticks[id] = j;
        LimeEvent e = blank(LIME_EVENT_PAD_CONNECT);
        e.pad = id;
        setText(e, SDL_JoystickName(j));
        g_pending.push_back(e);
        break;
    }
    // A pad that was never opened, because its open failed, sends no disconnect.
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = g_controllers.find(s.cdevice.which);
        if (it == g_controllers.end()) break;
        SDL_GameControllerClose(it->second);
        g_controllers.erase(it);
        LimeEvent e = blank(LIME_EVENT_PAD_DISCONNECT);
        e.pad = s.cdevice.which;
        g_pending.push_back(e);
        break;
    }
    case SDL_JOYDEVICEREMOVED: {
        auto it = g_joysticks.find(s.jdevice.which);
        if (it == g_joysticks.end()) break;
        SDL_JoystickClose(it->second);
        g_joysticks.erase(it);
        LimeEvent e = blank(LIME_EVENT_PAD_DISCONNECT);
        e.pad = s.jdevice.which;
        g_pending.push_back(e);
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        LimeEvent e = blank(LIME_EVENT_PAD_AXIS);
        e.pad = s.caxis.which;
        e.code = s.caxis.axis;
        e.value = axisValue(s.caxis.value);
        g_pending.push_back(e);
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        LimeEvent e = blank(s.type == SDL_CONTROLLERBUTTONDOWN ? LIME_EVENT_PAD_BUTTON_DOWN : LIME_EVENT_PAD_BUTTON_UP);
        e.pad = s.cbutton.which;
        e.code = s.cbutton.button;
        g_pending.push_back(e);
        break;
    }
    // A game controller's underlying joystick also emits raw joystick events. Forwarding raw
    // events only for pads in g_joysticks keeps a controller's input from arriving twice.
    case SDL_JOYAXISMOTION:
        if (g_joysticks.count(s.jaxis.which)) {
            LimeEvent e = blank(LIME_EVENT_PAD_AXIS);
            e.pad = s.jaxis.which;
            e.code = s.jaxis.axis;
            e.value = axisValue(s.jaxis.value);
            g_pending.push_back(e);
        }
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (g_joysticks.count(s.jbutton.which)) {
            LimeEvent e = blank(s.type == SDL_JOYBUTTONDOWN ? LIME_EVENT_PAD_BUTTON_DOWN : LIME_EVENT_PAD_BUTTON_UP);
            e.pad = s.jbutton.which;
            e.code = s.jbutton.button;
            g_pending.push_back(e);
        }
        break;
    default:
        break;
    }
}

}  // namespace

// Closes every handle held, empties the maps, and drops the events not yet handed out.
void closePads() {
    for (auto& [id, c] : g_controllers) SDL_GameControllerClose(c);
    for (auto& [id, j] : g_joysticks) SDL_JoystickClose(j);
    for (auto& [id, j] : g_virtual) SDL_JoystickClose(j);
    g_controllers.clear();
    g_joysticks.clear();
    g_virtual.clear();
    g_pending.clear();
}

}  // namespace lime

using namespace lime;

// Translates SDL events only until at least one LimeEvent is queued. When one SDL event yields two
// LimeEvents, the second waits in g_pending for the next call. A null event returns 0 without
// polling.
int32_t lime_poll_event(LimeEvent* event) {
    if (!event) return 0;
    SDL_Event s;
    while (g_pending.empty()) {
        // A window destroyed by another client ends the game as closing it does.
        if (tellWindowGone()) {
            g_pending.push_back(blank(LIME_EVENT_QUIT));
            break;
        }
        if (!SDL_PollEvent(&s)) break;
        translate(s);
    }
    // Also reached when SDL's queue ran dry without yielding anything.
    if (g_pending.empty()) return 0;
    *event = g_pending.front();
    g_pending.pop_front();
    return 1;
}

int32_t lime_pad_attach_virtual(const char* name, int32_t axes, int32_t buttons) {
    // Counts are kept within the controller numbering, so 40 buttons become
    // SDL_CONTROLLER_BUTTON_MAX, and negative counts become 0.
    axes = std::clamp<int32_t>(axes, 0, SDL_CONTROLLER_AXIS_MAX);
    buttons = std::clamp<int32_t>(buttons, 0, SDL_CONTROLLER_BUTTON_MAX);
    SDL_VirtualJoystickDesc desc;
    std::memset(&desc, 0, sizeof desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = Uint16(axes);
    desc.nbuttons = Uint16(buttons);
    // Buttons and axes in the controller's own order, so number n is controller input n.
    desc.button_mask = buttons >= 32 ? 0xFFFFFFFFu : ((1u << buttons) - 1u);
    // Axes are at most SDL_CONTROLLER_AXIS_MAX here, so the shift stays in range. With 4 axes the
    // mask is 0xF.
    desc.axis_mask = (1u << axes) - 1u;
    desc.name = name ? name : "Virtual pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        setSdlError("could not attach a virtual pad");
        return -1;
    }
    // Opening the pad gives it its instance id. If the open fails, the virtual device is detached
    // so that it does not stay attached with no handle.
    SDL_Joystick* j = SDL_JoystickOpen(index);
    if (!j) {
        setSdlError("could not open the virtual pad");
        SDL_JoystickDetachVirtual(index);
        return -1;
    }
    // The id its events carry, so that the caller can tell when its connection arrived.
    const SDL_JoystickID id = SDL_JoystickInstanceID(j);
    // The handle stays open so that the setters can reach it until closePads.
    g_virtual[id] = j;
    return id;
}

void lime_pad_set_virtual_axis(int32_t pad, int32_t axis, double value) {
    auto it = g_virtual.find(pad);
    if (it == g_virtual.end()) return;
    // An out-of-range value is clamped first. 0.5 becomes 16383 after truncation.
    double v = std::clamp(value, -1.0, 1.0);
    SDL_JoystickSetVirtualAxis(it->second, axis, Sint16(v * 32767.0));
}

void lime_pad_set_virtual_button(int32_t pad, int32_t button, int32_t down) {
    auto it = g_virtual.find(pad);
    if (it == g_virtual.end()) return;
    // Any nonzero down presses the button.
    SDL_JoystickSetVirtualButton(it->second, button, down ? SDL_PRESSED : SDL_RELEASED);
}

int32_t lime_key_down(int32_t keyCode) {
    // SDL's keyboard state is indexed by scan code, so the key code is converted first. A key with
    // no scan code counts as up.
    const SDL_Scancode scancode = SDL_GetScancodeFromKey(SDL_Keycode(keyCode));
    if (scancode == SDL_SCANCODE_UNKNOWN) return 0;
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    return state && int(scancode) < count && state[scancode] ? 1 : 0;
}

int32_t lime_pad_button_down(int32_t pad, int32_t button) {
    // Mapped controllers are checked first, then raw joysticks. Each bounds-checks the button
    // before asking SDL, so an unknown pad or button reads 0.
    if (auto c = g_controllers.find(pad); c != g_controllers.end()) {
        if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return 0;
        return SDL_GameControllerGetButton(c->second, SDL_GameControllerButton(button)) ? 1 : 0;
    }
    if (auto j = g_joysticks.find(pad); j != g_joysticks.end()) {
        if (button < 0 || button >= SDL_JoystickNumButtons(j->second)) return 0;
        return SDL_JoystickGetButton(j->second, button) ? 1 : 0;
    }
    return 0;
}

double lime_pad_axis(int32_t pad, int32_t axis) {
    if (auto c = g_controllers.find(pad); c != g_controllers.end()) {
        if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) return 0;
        // Scaled as the axis events are, so a query and the last event agree.
        return axisValue(SDL_GameControllerGetAxis(c->second, SDL_GameControllerAxis(axis)));
    }
    if (auto j = g_joysticks.find(pad); j != g_joysticks.end()) {
        if (axis < 0 || axis >= SDL_JoystickNumAxes(j->second)) return 0;
        return axisValue(SDL_JoystickGetAxis(j->second, axis));
    }
    return 0;
}
