// A native table for tests without a machine: a clock the test sets, an event queue
// it fills, a keyboard and pads whose state follows the events handed out (as SDL's
// does), a window that shows nothing, message boxes kept in a list, and an Ogg
// "decoder" that returns silence of a given length whatever the bytes (so the mixer
// has something to play).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Native.h"

namespace fake {

inline uint32_t ms = 0;
inline std::deque<LimeEvent> events;
// Every message box shown, as "caption|text".
inline std::vector<std::string> boxes;
// Length of every decoded sound, in frames at 44100 Hz stereo.
inline int64_t soundFrames = 44100 * 3;

// What is held now: keys by code, and each pad's buttons and axes by (pad, number).
inline std::set<int32_t> keysDown;
inline std::set<std::pair<int32_t, int32_t>> padButtonsDown;
inline std::map<std::pair<int32_t, int32_t>, double> padAxes;

// The state after the event, as the machine would have it once the event is polled.
inline void follow(const LimeEvent& e) {
    switch (e.type) {
    case LIME_EVENT_KEY_DOWN: keysDown.insert(e.code); break;
    case LIME_EVENT_KEY_UP: keysDown.erase(e.code); break;
    case LIME_EVENT_PAD_BUTTON_DOWN: padButtonsDown.insert({e.pad, e.code}); break;
    case LIME_EVENT_PAD_BUTTON_UP: padButtonsDown.erase({e.pad, e.code}); break;
    case LIME_EVENT_PAD_AXIS: padAxes[{e.pad, e.code}] = e.value; break;
    case LIME_EVENT_PAD_DISCONNECT:
        std::erase_if(padButtonsDown, [&](const auto& b) { return b.first == e.pad; });
        std::erase_if(padAxes, [&](const auto& a) { return a.first.first == e.pad; });
        break;
    default: break;
    }
}

// Nothing held any more, on any device.
inline void releaseAll() {
    keysDown.clear();
    padButtonsDown.clear();
    padAxes.clear();
}

inline LimeEvent event(int32_t type, int32_t pad = 0, int32_t code = 0, double value = 0, const char* text = "") {
    LimeEvent e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.pad = pad;
    e.code = code;
    e.value = value;
    std::strncpy(e.text, text, sizeof e.text - 1);
    return e;
}

// A key-down the system sends again while the key is held.
inline LimeEvent keyRepeat(int32_t code) {
    LimeEvent e = event(LIME_EVENT_KEY_DOWN, 0, code);
    e.repeat = 1;
    return e;
}

inline void install() {
    ms = 0;
    events.clear();
    boxes.clear();
    releaseAll();
    LimeApi api{};
    api.init = [] { return 0; };
    api.window_create = [](const LimeWindowAttributes*) { return 0; };
    api.window_size = [](int32_t* w, int32_t* h) { *w = 320; *h = 320; };
    api.window_shown = [] { return 0; };  // no screen: frames are written when asked for
    api.poll_event = [](LimeEvent* e) {
        if (events.empty()) return 0;
        *e = events.front();
        events.pop_front();
        follow(*e);
        return 1;
    };
    api.key_down = [](int32_t code) -> int32_t { return keysDown.count(code) ? 1 : 0; };
    api.pad_button_down = [](int32_t pad, int32_t button) -> int32_t {
        return padButtonsDown.count({pad, button}) ? 1 : 0;
    };
    api.pad_axis = [](int32_t pad, int32_t axis) -> double {
        auto it = padAxes.find({pad, axis});
        return it == padAxes.end() ? 0.0 : it->second;
    };
    api.message_box = [](const char* caption, const char* text) { boxes.push_back(std::string(caption) + "|" + text); };
    api.ticks = [] { return ms; };
    api.ticks_precise = [] { return ms / 1000.0; };
    api.sleep_ms = [](uint32_t d) { ms += d; };
    api.decode_ogg = [](const uint8_t*, int64_t, int32_t* channels, int32_t* rate, int64_t* frames) -> float* {
        *channels = 2;
        *rate = 44100;
        *frames = soundFrames;
        return static_cast<float*>(std::calloc(size_t(soundFrames) * 2, sizeof(float)));
    };
    api.free_buffer = [](void* p) { std::free(p); };
    platform::installNative(api);
}

}  // namespace fake
