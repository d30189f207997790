// The module's window: one SDL window, presented in software. A frame (ARGB words)
// is wrapped as a surface and blitted onto the window surface, scaled to the window
// with nearest-neighbour sampling, so no GPU or GL context is needed.
#include "LimeInternal.h"

#include <algorithm>

namespace lime {

namespace {

SDL_Window* g_window = nullptr;
uint32_t g_background = 0;
// The last presented frame, for read_frame (screenshots in tests). Not copied: the
// caller keeps its frame buffer until the next present (see LimeApi.h).
const uint32_t* g_lastFrame = nullptr;
int32_t g_lastWidth = 0;
int32_t g_lastHeight = 0;
int32_t g_lastPitch = 0;

}  // namespace

SDL_Window* window() { return g_window; }

}  // namespace lime

using namespace lime;

int32_t lime_window_create(const LimeWindowAttributes* a) {
    if (!a) {
        setError("no window attributes");
        return -1;
    }
    if (g_window) {
        setError("a window is already open");
        return -1;
    }
    if (a->width <= 0 || a->height <= 0) {
        setError("window size must be positive");
        return -1;
    }
    Uint32 flags = 0;
    if (a->resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (a->borderless) flags |= SDL_WINDOW_BORDERLESS;
    if (a->fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (a->hidden) flags |= SDL_WINDOW_HIDDEN;
    if (a->maximized) flags |= SDL_WINDOW_MAXIMIZED;
    if (a->minimized) flags |= SDL_WINDOW_MINIMIZED;
    if (a->alwaysOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (a->allowHighDPI) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    int x = a->hasX ? a->x : int(SDL_WINDOWPOS_UNDEFINED);
    int y = a->hasY ? a->y : int(SDL_WINDOWPOS_UNDEFINED);
    g_window = SDL_CreateWindow(a->title ? a->title : "", x, y, a->width, a->height, flags);
    if (!g_window) {
        setSdlError("could not create the window");
        return -1;
    }
    watchWindow(g_window);
    g_background = a->background & 0xFFFFFFu;
    // Software presentation has no vsync to ask for; frame pacing is the caller's.
    SDL_Surface* surface = SDL_GetWindowSurface(g_window);
    if (surface) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, Uint8(g_background >> 16),
                                                  Uint8(g_background >> 8), Uint8(g_background)));
        SDL_UpdateWindowSurface(g_window);
    }
    return 0;
}

void lime_window_close(void) {
    g_lastFrame = nullptr;
    if (!g_window) return;
    forgetWindow();
    SDL_DestroyWindow(g_window);
    g_window = nullptr;
}

void lime_window_size(int32_t* width, int32_t* height) {
    int w = 0, h = 0;
    if (g_window) SDL_GetWindowSize(g_window, &w, &h);
    if (width) *width = w;
    if (height) *height = h;
}

void lime_window_title(const char* title) {
    if (g_window) SDL_SetWindowTitle(g_window, title ? title : "");
}

int32_t lime_window_fullscreen(void) {
    if (!g_window) return 0;
    return (SDL_GetWindowFlags(g_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) ? 1 : 0;
}

void lime_present(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchWords) {
    if (!pixels || width <= 0 || height <= 0 || pitchWords < width) return;
    g_lastFrame = pixels;
    g_lastWidth = width;
    g_lastHeight = height;
    g_lastPitch = pitchWords;
    // A window that another client destroyed takes nothing more: the game ends.
    if (!g_window || headless() || windowGone()) return;
    SDL_Surface* target = SDL_GetWindowSurface(g_window);
    if (!target) return;
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(pixels), width, height, 32, pitchWords * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!frame) return;
    // The frame is a finished picture: copy it, never blend it with what was there.
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    if (target->w == width && target->h == height) {
        SDL_BlitSurface(frame, nullptr, target, nullptr);
    } else {
        SDL_Rect dst{0, 0, target->w, target->h};
        SDL_BlitScaled(frame, nullptr, target, &dst);
    }
    SDL_FreeSurface(frame);
    SDL_UpdateWindowSurface(g_window);
}

int32_t lime_read_frame(uint32_t* out, int32_t width, int32_t height) {
    if (!out || !g_lastFrame || width != g_lastWidth || height != g_lastHeight) {
        setError("no presented frame of that size");
        return -1;
    }
    for (int32_t row = 0; row < height; ++row) {
        std::copy_n(g_lastFrame + size_t(row) * size_t(g_lastPitch), width, out + size_t(row) * size_t(width));
    }
    return 0;
}

int32_t lime_window_shown(void) { return g_window && !headless() && !windowGone() ? 1 : 0; }
