// The window under X11, when another client destroys it (xdotool windowclose, a
// window manager that kills it): the game is to end as when the window is closed.
// SDL reports no close for that. The server sends the window a DestroyNotify, which
// SDL hands on only as a window-manager event, and every later request on the window
// fails with BadWindow or BadDrawable, which Xlib's default error handler answers by
// ending the process (exit code 1). So the module watches for that DestroyNotify and
// puts an X error handler in front of the one there was: those two errors about its
// own window tell it the window is gone; every other error goes on to the old one.
#include "LimeInternal.h"

#include <atomic>

#ifdef QX_HAVE_X11
#include <SDL_syswm.h>
#endif

namespace lime {

namespace {

std::atomic<bool> g_gone{false};
std::atomic<bool> g_told{false};

#ifdef QX_HAVE_X11
// The module's X window while it is open, and the one closed last: requests that SDL
// makes while it closes a window that is gone already fail too.
std::atomic<unsigned long> g_xWindow{0};
std::atomic<unsigned long> g_closedXWindow{0};
XErrorHandler g_previousHandler = nullptr;

int onXError(Display* display, XErrorEvent* error) {
    const bool noSuchWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (noSuchWindow && error->resourceid != 0) {
        if (error->resourceid == g_xWindow) {
            g_gone = true;
            return 0;
        }
        if (error->resourceid == g_closedXWindow) return 0;
    }
    return g_previousHandler ? g_previousHandler(display, error) : 0;
}
#endif

}  // namespace

void watchWindow(SDL_Window* window) {
    g_gone = false;
    g_told = false;
#ifdef QX_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    g_xWindow = info.info.x11.window;
    // Once: the handler is the process's, and stays for every later window.
    static const bool installed = [] {
        g_previousHandler = XSetErrorHandler(onXError);
        return true;
    }();
    (void)installed;
    // The DestroyNotify comes as a window-manager event, which SDL drops unless asked.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#else
    (void)window;
#endif
}

void forgetWindow() {
#ifdef QX_HAVE_X11
    g_closedXWindow = g_xWindow.exchange(0);
#endif
}

void noticeWindowManagerEvent(const SDL_Event& event) {
#ifdef QX_HAVE_X11
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window != 0 && x.xdestroywindow.window == g_xWindow) g_gone = true;
#else
    (void)event;
#endif
}

bool windowGone() { return g_gone; }

bool tellWindowGone() { return g_gone && !g_told.exchange(true); }

}  // namespace lime
