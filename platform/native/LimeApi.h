/* The C function table of the native module "lime" (liblime.so): everything of the
 * platform that touches the machine (window, events, presenting a frame, the audio
 * device, PNG and Ogg decoding, the message box, the clock). The executable loads the
 * module at start-up and resolves every entry before any game code runs.
 * Plain C types only, so the boundary is stable and the module can be swapped.
 * Strings are UTF-8. Pixel buffers are 32-bit ARGB words, row-major.
 *
 * The module exports each entry as a C function named "lime_" + the field name
 * (lime_init, lime_window_create, ...); LIME_API_ENTRIES lists them in the order the
 * loader resolves them, so the first one asked for is lime_init. */
#ifndef QX_LIME_API_H
#define QX_LIME_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum LimeEventType {
    LIME_EVENT_NONE = 0,
    LIME_EVENT_QUIT = 1,          /* the window was closed, or destroyed by another X client */
    LIME_EVENT_KEY_DOWN = 2,      /* code = key code (SDL keycode values), modifier = modifier bits, repeat = 1 for auto-repeat */
    LIME_EVENT_KEY_UP = 3,
    LIME_EVENT_PAD_CONNECT = 4,   /* pad = instance id, text = the pad's name */
    LIME_EVENT_PAD_DISCONNECT = 5,
    LIME_EVENT_PAD_AXIS = 6,      /* pad, code = axis number, value in [-1, 1] */
    LIME_EVENT_PAD_BUTTON_DOWN = 7, /* pad, code = button number */
    LIME_EVENT_PAD_BUTTON_UP = 8,
    LIME_EVENT_RESIZE = 9,        /* code = width, modifier = height (window pixels) */
    LIME_EVENT_FULLSCREEN = 10    /* code = 1 when full screen now, 0 when not */
};

typedef struct LimeEvent {
    int32_t type;
    int32_t pad;
    int32_t code;
    int32_t modifier;
    int32_t repeat;
    double value;
    char text[128];
} LimeEvent;

typedef struct LimeWindowAttributes {
    int32_t width, height;
    int32_t x, y;                 /* used only when hasX / hasY */
    int32_t hasX, hasY;
    int32_t resizable, borderless, fullscreen, hidden, maximized, minimized, alwaysOnTop, allowHighDPI;
    int32_t vsync;
    uint32_t background;          /* 0xRRGGBB */
    const char* title;
} LimeWindowAttributes;

/* Called on the audio thread: fill frames * 2 interleaved stereo float samples at
 * the device's rate (always 44100 Hz). */
typedef void (*LimeAudioCallback)(void* user, float* out, int32_t frames);

/* init's result when it started without a window because no display is set. */
#define LIME_INIT_NO_DISPLAY 1

typedef struct LimeApi {
    /* Starts the video, events and game-controller subsystems. 0 on success, or
     * LIME_INIT_NO_DISPLAY when the environment names no display (no DISPLAY or
     * WAYLAND_DISPLAY) and no video driver: then SDL's dummy driver runs, without a
     * window. A display that is named but does not answer is a failure. On failure
     * -1, error() holds the text, and SDL is shut down again. */
    int32_t (*init)(void);
    void (*quit)(void);
    /* Text of the last failure of any entry on the calling thread (never null). */
    const char* (*error)(void);

    /* One window. 0 on success. */
    int32_t (*window_create)(const LimeWindowAttributes* attributes);
    void (*window_close)(void);
    void (*window_size)(int32_t* width, int32_t* height);
    void (*window_title)(const char* title);
    int32_t (*window_fullscreen)(void);
    /* Shows a width x height ARGB frame, scaled to the window (nearest neighbour).
     * The pixels must stay valid until the next present or window_close (read_frame
     * reads them). */
    void (*present)(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchWords);
    /* Copies what was last presented into out (width * height words, rows packed) when
     * sizes match; 0 on success. */
    int32_t (*read_frame)(uint32_t* out, int32_t width, int32_t height);
    /* 1 when presented frames reach a screen; 0 without one (no window, or SDL's
     * dummy or offscreen driver), where nobody sees them. */
    int32_t (*window_shown)(void);

    /* Next queued event, or 0 when none. */
    int32_t (*poll_event)(LimeEvent* event);
    /* Milliseconds since init, and a sleep that yields the CPU. */
    uint32_t (*ticks)(void);
    double (*ticks_precise)(void); /* seconds, high resolution */
    void (*sleep_ms)(uint32_t ms);

    /* Audio device: stereo float at 44100 Hz, the callback runs on the audio thread.
     * 0 on success; without a device the caller mixes nothing (and says so once). */
    int32_t (*audio_open)(LimeAudioCallback callback, void* user);
    void (*audio_close)(void);
    void (*audio_lock)(void);
    void (*audio_unlock)(void);

    /* Decoders. The returned buffer belongs to the module; release it with free_buffer.
     * null on failure, with error() holding the text. */
    uint32_t* (*decode_png)(const uint8_t* bytes, int64_t size, int32_t* width, int32_t* height);
    int32_t (*encode_png)(const char* path, const uint32_t* pixels, int32_t width, int32_t height);
    /* Interleaved float samples at *rate with *channels channels, *frames frames long. */
    float* (*decode_ogg)(const uint8_t* bytes, int64_t size, int32_t* channels, int32_t* rate, int64_t* frames);
    void (*free_buffer)(void* buffer);

    /* A blocking message box; without a display it writes the text to standard error. */
    void (*message_box)(const char* caption, const char* text);

    /* Test hook: attach a virtual gamepad with the given counts; returns its pad id (the
     * `pad` of its events) or -1. Its connect event arrives through poll_event like a
     * real pad's; a change set before that event has been polled is not reported. */
    int32_t (*pad_attach_virtual)(const char* name, int32_t axes, int32_t buttons);
    void (*pad_set_virtual_axis)(int32_t pad, int32_t axis, double value);
    void (*pad_set_virtual_button)(int32_t pad, int32_t button, int32_t down);

    /* What is held now, as of the events polled so far (a screen that comes back asks,
     * since it heard nothing while it was away). 1 when the key (a key code, as the
     * events carry it) is down, 0 when up or unknown. */
    int32_t (*key_down)(int32_t keyCode);
    /* 1 when the pad's button is down, 0 when up, or for a pad or button it does not have. */
    int32_t (*pad_button_down)(int32_t pad, int32_t button);
    /* The axis's value in [-1, 1], as its events report it; 0 for a pad or axis it does not have. */
    double (*pad_axis)(int32_t pad, int32_t axis);
} LimeApi;

/* Every entry, in resolving order. X(name) is called once per field of LimeApi. */
#define LIME_API_ENTRIES(X) \
    X(init) X(quit) X(error) \
    X(window_create) X(window_close) X(window_size) X(window_title) X(window_fullscreen) \
    X(present) X(read_frame) X(window_shown) X(poll_event) X(ticks) X(ticks_precise) X(sleep_ms) \
    X(audio_open) X(audio_close) X(audio_lock) X(audio_unlock) \
    X(decode_png) X(encode_png) X(decode_ogg) X(free_buffer) \
    X(message_box) \
    X(pad_attach_virtual) X(pad_set_virtual_axis) X(pad_set_virtual_button) \
    X(key_down) X(pad_button_down) X(pad_axis)

/* Also exported: fills *api in one call; returns 0 when the table's version matches. */
#define LIME_API_VERSION 2
int32_t lime_get_api(int32_t version, LimeApi* api);

#ifdef __cplusplus
}
#endif

#endif
