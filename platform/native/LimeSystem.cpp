// The module's system part: start-up of SDL, the last error text, the clock, the
// audio device and the message box.
#include "LimeInternal.h"
#include "WrapText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace lime {

namespace {

// Per thread, like errno: the asset layer decodes sounds on a thread of its own.
thread_local std::string g_error = "";
bool g_started = false;
// Started on the dummy video driver because the environment names no display.
bool g_noDisplay = false;
SDL_AudioDeviceID g_audio = 0;
LimeAudioCallback g_audioCallback = nullptr;
void* g_audioUser = nullptr;

// The variable is set and not empty.
bool named(const char* variable) {
    const char* v = std::getenv(variable);
    return v && *v;
}

bool hasDisplayVariable() { return named("DISPLAY") || named("WAYLAND_DISPLAY"); }

// The drivers of the displays the environment names, X's first (as SDL prefers it).
// One that is not named is not tried: Wayland's library would complain on standard
// error of a session it cannot find.
const char* displayDrivers() {
    if (named("DISPLAY")) return named("WAYLAND_DISPLAY") ? "x11,wayland" : "x11";
    return "wayland";
}

// The display the environment names, X's first.
std::string displayName() {
    const char* x = std::getenv("DISPLAY");
    if (x && *x) return x;
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return w ? w : "";
}

void SDLCALL audioThunk(void*, Uint8* stream, int len) {
    // The device was opened for exactly stereo float, so len is a whole number of frames.
    auto* out = reinterpret_cast<float*>(stream);
    int32_t frames = len / int(2 * sizeof(float));
    if (g_audioCallback) {
        g_audioCallback(g_audioUser, out, frames);
    } else {
        std::memset(stream, 0, size_t(len));
    }
}

// How many characters a line of the message box may hold: the box sizes itself to
// its longest line, and should take at most about two thirds of the screen's width.
// The toolkit's font is not known here; 9 pixels a character is wider than the
// average of its 12-point font, so the box comes out narrower rather than wider.
std::size_t messageColumns() {
    constexpr int CHARACTER_PIXELS = 9;
    constexpr int FALLBACK_COLUMNS = 80;
    int display = 0;
    if (SDL_Window* w = window()) display = std::max(SDL_GetWindowDisplayIndex(w), 0);
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display, &bounds) != 0 || bounds.w <= 0) return FALLBACK_COLUMNS;
    return std::size_t(std::max(bounds.w * 2 / 3 / CHARACTER_PIXELS, 20));
}

}  // namespace

void setError(const std::string& text) { g_error = text; }

void setSdlError(const std::string& what) {
    const char* sdl = SDL_GetError();
    g_error = sdl && *sdl ? what + ": " + sdl : what;
}

bool headless() {
    if (!g_started) return !hasDisplayVariable();
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
}

}  // namespace lime

using namespace lime;

int32_t lime_init(void) {
    if (g_started) return g_noDisplay ? LIME_INIT_NO_DISPLAY : 0;
    codecsStart();
    // A window in the background still hears its gamepads (and tests drive virtual
    // pads while no window has focus).
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Present through X11's own shared-memory framebuffer, not through an OpenGL
    // texture (which on a machine without a GPU means a software GL: far more CPU
    // and memory for a 320 x 320 picture).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The process is not a screensaver inhibitor; a paused game should let the screen sleep.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A driver named in the environment is the user's (the tests' dummy driver). Else
    // only a driver that shows a window will do: SDL would go on with another (its
    // offscreen one) when the display named does not answer, and leave a game
    // running that nobody sees.
    const bool ownChoice = !named("SDL_VIDEODRIVER");
    const bool display = hasDisplayVariable();
    if (ownChoice) {
        // Over an empty SDL_VIDEODRIVER too, which SDL would take for no choice at all.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, display ? displayDrivers() : "dummy", SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // an earlier start's choice would win over the user's
    }
    quietSoundLibrary();
    const auto fail = [&](const std::string& text) {
        setError(text);
        SDL_Quit();
        return int32_t(-1);
    };
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
        const std::string why = SDL_GetError();
        if (display && ownChoice) {
            // SDL's own words ("x11 not available") do not say what is wrong.
            return fail("Cannot open the display \"" + displayName() + "\": no X or Wayland server answers there (SDL: " +
                        why + ")");
        }
        if (display) return fail("Cannot open the display \"" + displayName() + "\": " + why);
        return fail("SDL_Init failed: " + why);
    }
    // The video subsystem may be up already, on the driver of an earlier start (quit
    // leaves it running), which the hint above did not choose.
    if (ownChoice && display) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0)) {
            return fail("Cannot open the display \"" + displayName() + "\": no X or Wayland server answers there");
        }
    }
    g_noDisplay = ownChoice && !display;
    g_started = true;
    return g_noDisplay ? LIME_INIT_NO_DISPLAY : 0;
}

void lime_quit(void) {
    if (!g_started) return;
    lime_audio_close();
    lime_window_close();
    closePads();
    // The video subsystem stays: quitting it unloads the X11 libraries SDL opened,
    // which turns their process-long allocations into "leaks" for the leak checker.
    // The process is ending anyway, and the window is already closed.
    SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);
    g_started = false;
}

const char* lime_error(void) { return g_error.c_str(); }

uint32_t lime_ticks(void) { return SDL_GetTicks(); }

double lime_ticks_precise(void) {
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

void lime_sleep_ms(uint32_t ms) { SDL_Delay(ms); }

int32_t lime_audio_open(LimeAudioCallback callback, void* user) {
    if (g_audio != 0) {
        setError("audio device already open");
        return -1;
    }
    // SDL keeps its last error until another replaces it: one left by an earlier call
    // (a picture that failed to decode) must not read as the reason here.
    SDL_ClearError();
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        setSdlError("no audio");
        return -1;
    }
    // SDL's dummy driver plays nothing, yet its thread wakes for every buffer to have
    // it mixed. Without a device the caller follows the clock instead, with the same
    // positions and completions, and mixes nothing while nothing plays.
    if (const char* driver = SDL_GetCurrentAudioDriver(); driver && std::strcmp(driver, "dummy") == 0) {
        setError("the dummy audio driver plays nothing");
        return -1;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = audioThunk;
    SDL_AudioSpec have{};
    g_audioCallback = callback;
    g_audioUser = user;
    // No changes allowed: SDL converts to whatever the device really plays.
    g_audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (g_audio == 0) {
        setSdlError("could not open the audio device");
        g_audioCallback = nullptr;
        g_audioUser = nullptr;
        return -1;
    }
    SDL_PauseAudioDevice(g_audio, 0);
    return 0;
}

void lime_audio_close(void) {
    if (g_audio == 0) return;
    SDL_CloseAudioDevice(g_audio);
    g_audio = 0;
    g_audioCallback = nullptr;
    g_audioUser = nullptr;
}

void lime_audio_lock(void) {
    if (g_audio != 0) SDL_LockAudioDevice(g_audio);
}

void lime_audio_unlock(void) {
    if (g_audio != 0) SDL_UnlockAudioDevice(g_audio);
}

void lime_message_box(const char* caption, const char* text) {
    const char* c = caption ? caption : "";
    const char* t = text ? text : "";
    // The text always goes to standard error too: a console user sees it, a log keeps it.
    std::fprintf(stderr, "%s: %s\n", c, t);
    std::fflush(stderr);
    if (headless()) return;
    const std::string wrapped = wrapText(t, messageColumns());
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, c, wrapped.c_str(), window()) != 0) {
        setSdlError("message box failed");
    }
}

int32_t lime_get_api(int32_t version, LimeApi* api) {
    if (version != LIME_API_VERSION || !api) return -1;
#define LIME_FILL(name) api->name = lime_##name;
    LIME_API_ENTRIES(LIME_FILL)
#undef LIME_FILL
    return 0;
}
