// Shared state of the native module's parts (system, window, events) and the
// prototypes of its exported entries. Only the module includes this file; the rest
// of the program reaches the module through LimeApi.h and the loader.
#pragma once

#include <SDL.h>

#include <string>

#include "LimeApi.h"

#define LIME_EXPORT extern "C" __attribute__((visibility("default")))

namespace lime {

// Records the text of the last failure (what lime_error returns).
void setError(const std::string& text);
// The same, with SDL's own text appended after ": ".
void setSdlError(const std::string& what);

// True when the video driver shows nothing (dummy or offscreen): message boxes go to stderr.
bool headless();

// The window, when one is open (null otherwise).
SDL_Window* window();

// Keeps the ALSA library's own error lines ("ALSA lib ...", printed while SDL looks
// for a sound card) off standard error: the mixer says in one line that there is no
// sound device. Called by init, before SDL's audio starts.
void quietSoundLibrary();

// Routes the codecs' failure texts into setError (called by init).
void codecsStart();

// Forgets opened pads and virtual joysticks (on quit).
void closePads();

// A window that another client destroys (LimeX11.cpp): watchWindow starts watching a
// new window, forgetWindow is told when the module closes it itself, and every SDL
// event passes noticeWindowManagerEvent.
void watchWindow(SDL_Window* window);
void forgetWindow();
void noticeWindowManagerEvent(const SDL_Event& event);
// The window is gone without having been closed here.
bool windowGone();
// True once after the window went: the event queue reports it as a close.
bool tellWindowGone();

}  // namespace lime

LIME_EXPORT int32_t lime_init(void);
LIME_EXPORT void lime_quit(void);
LIME_EXPORT const char* lime_error(void);
LIME_EXPORT int32_t lime_window_create(const LimeWindowAttributes* attributes);
LIME_EXPORT void lime_window_close(void);
LIME_EXPORT void lime_window_size(int32_t* width, int32_t* height);
LIME_EXPORT void lime_window_title(const char* title);
LIME_EXPORT int32_t lime_window_fullscreen(void);
LIME_EXPORT void lime_present(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchWords);
LIME_EXPORT int32_t lime_read_frame(uint32_t* out, int32_t width, int32_t height);
LIME_EXPORT int32_t lime_window_shown(void);
LIME_EXPORT int32_t lime_poll_event(LimeEvent* event);
LIME_EXPORT uint32_t lime_ticks(void);
LIME_EXPORT double lime_ticks_precise(void);
LIME_EXPORT void lime_sleep_ms(uint32_t ms);
LIME_EXPORT int32_t lime_audio_open(LimeAudioCallback callback, void* user);
LIME_EXPORT void lime_audio_close(void);
LIME_EXPORT void lime_audio_lock(void);
LIME_EXPORT void lime_audio_unlock(void);
LIME_EXPORT uint32_t* lime_decode_png(const uint8_t* bytes, int64_t size, int32_t* width, int32_t* height);
LIME_EXPORT int32_t lime_encode_png(const char* path, const uint32_t* pixels, int32_t width, int32_t height);
LIME_EXPORT float* lime_decode_ogg(const uint8_t* bytes, int64_t size, int32_t* channels, int32_t* rate, int64_t* frames);
LIME_EXPORT void lime_free_buffer(void* buffer);
LIME_EXPORT void lime_message_box(const char* caption, const char* text);
LIME_EXPORT int32_t lime_pad_attach_virtual(const char* name, int32_t axes, int32_t buttons);
LIME_EXPORT void lime_pad_set_virtual_axis(int32_t pad, int32_t axis, double value);
LIME_EXPORT void lime_pad_set_virtual_button(int32_t pad, int32_t button, int32_t down);
LIME_EXPORT int32_t lime_key_down(int32_t keyCode);
LIME_EXPORT int32_t lime_pad_button_down(int32_t pad, int32_t button);
LIME_EXPORT double lime_pad_axis(int32_t pad, int32_t axis);
