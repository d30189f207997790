// The installed native table; see Native.h.
#include "platform/Native.h"

#include <cstdlib>

namespace platform {

namespace {

const char* noError() { return "no native module"; }
int32_t failInt() { return -1; }
void nothing() {}
uint32_t zeroTicks() { return 0; }
double zeroSeconds() { return 0.0; }

// The table starts value-initialised, and each entry set here then fails or does nothing. Failures
// use the entry's usual failure value (-1 or nullptr), so a caller's normal error path runs.
LimeApi standIns() {
    LimeApi a{};
    a.init = failInt;
    a.quit = nothing;
    a.error = noError;
    a.window_create = [](const LimeWindowAttributes*) -> int32_t { return -1; };
    a.window_close = nothing;
    // Zeros are written, so a caller reading width and height still gets defined values.
    a.window_size = [](int32_t* w, int32_t* h) { *w = 0; *h = 0; };
    a.window_title = [](const char*) {};
    a.window_fullscreen = [](void) -> int32_t { return 0; };
    a.present = [](const uint32_t*, int32_t, int32_t, int32_t) {};
    a.read_frame = [](uint32_t*, int32_t, int32_t) -> int32_t { return -1; };
    // Unknown: every frame is written out, as for a screen.
    a.window_shown = [](void) -> int32_t { return 1; };
    a.poll_event = [](LimeEvent*) -> int32_t { return 0; };
    a.ticks = zeroTicks;
    a.ticks_precise = zeroSeconds;
    a.sleep_ms = [](uint32_t) {};
    a.audio_open = [](LimeAudioCallback, void*) -> int32_t { return -1; };
    a.audio_close = nothing;
    a.audio_lock = nothing;
    a.audio_unlock = nothing;
    a.decode_png = [](const uint8_t*, int64_t, int32_t*, int32_t*) -> uint32_t* { return nullptr; };
    a.encode_png = [](const char*, const uint32_t*, int32_t, int32_t) -> int32_t { return -1; };
    a.decode_ogg = [](const uint8_t*, int64_t, int32_t*, int32_t*, int64_t*) -> float* { return nullptr; };
    a.free_buffer = [](void* p) { std::free(p); };
    a.message_box = [](const char*, const char*) {};
    a.pad_attach_virtual = [](const char*, int32_t, int32_t) -> int32_t { return -1; };
    a.pad_set_virtual_axis = [](int32_t, int32_t, double) {};
    a.pad_set_virtual_button = [](int32_t, int32_t, int32_t) {};
    // No devices: nothing is held.
    a.key_down = [](int32_t) -> int32_t { return 0; };
    a.pad_button_down = [](int32_t, int32_t) -> int32_t { return 0; };
    a.pad_axis = [](int32_t, int32_t) -> double { return 0.0; };
    return a;
}

LimeApi g_api = standIns();
bool g_installed = false;

template <typename F>
void fill(F& entry, F standIn) {
    if (!entry) entry = standIn;
}

}  // namespace

const LimeApi& native() { return g_api; }
bool hasNative() { return g_installed; }

void installNative(const LimeApi& api) {
    LimeApi s = standIns();
    LimeApi a = api;
    fill(a.init, s.init); fill(a.quit, s.quit); fill(a.error, s.error);
    fill(a.window_create, s.window_create); fill(a.window_close, s.window_close);
    fill(a.window_size, s.window_size); fill(a.window_title, s.window_title);
    fill(a.window_fullscreen, s.window_fullscreen); fill(a.present, s.present);
    fill(a.read_frame, s.read_frame); fill(a.window_shown, s.window_shown); fill(a.poll_event, s.poll_event);
    fill(a.ticks, s.ticks); fill(a.ticks_precise, s.ticks_precise); fill(a.sleep_ms, s.sleep_ms);
    fill(a.audio_open, s.audio_open); fill(a.audio_close, s.audio_close);
    fill(a.audio_lock, s.audio_lock); fill(a.audio_unlock, s.audio_unlock);
    fill(a.decode_png, s.decode_png); fill(a.encode_png, s.encode_png);
    fill(a.decode_ogg, s.decode_ogg); fill(a.free_buffer, s.free_buffer);
    fill(a.message_box, s.message_box);
    fill(a.pad_attach_virtual, s.pad_attach_virtual);
    fill(a.pad_set_virtual_axis, s.pad_set_virtual_axis);
    fill(a.pad_set_virtual_button, s.pad_set_virtual_button);
    fill(a.key_down, s.key_down); fill(a.pad_button_down, s.pad_button_down); fill(a.pad_axis, s.pad_axis);
    // The table is filled completely before it is assigned, so the table native() returns never
    // holds a null entry taken from api.
    g_api = a;
    g_installed = true;
}

}  // namespace platform
