// The application's window; see Window.h.
#include "platform/app/Window.h"

#include <stdexcept>

#include "platform/Native.h"

namespace platform {

// The frame buffer is always opaque: the background's low 24 bits are OR-ed with alpha 0xFF, so a
// background of 0x123456 fills it with 0xFF123456. The stage gets the same colour without alpha.
Window::Window(const WindowAttributes& a)
    : _attributes(a),
      _frame(a.width, a.height, false, 0xFF000000u | (a.context.background & 0xFFFFFFu)),
      _stage(std::make_shared<Stage>(a.width, a.height, a.context.background & 0xFFFFFFu)) {
    // Value-initialised, so any field not set below is zero. hasX and hasY tell the module whether
    // x and y mean anything; otherwise the desktop places the window.
    LimeWindowAttributes n{};
    n.width = a.width;
    n.height = a.height;
    n.hasX = a.x.has_value();
    n.hasY = a.y.has_value();
    n.x = a.x.value_or(0);
    n.y = a.y.value_or(0);
    n.resizable = a.resizable;
    n.borderless = a.borderless;
    n.fullscreen = a.fullscreen;
    n.hidden = a.hidden;
    n.maximized = a.maximized;
    n.minimized = a.minimized;
    n.alwaysOnTop = a.alwaysOnTop;
    n.allowHighDPI = a.allowHighDPI;
    n.vsync = a.context.vsync;
    n.background = a.context.background;
    // Points into the caller's attributes, which live for the whole window_create call.
    n.title = a.title.c_str();
    if (native().window_create(&n) != 0) {
        throw std::runtime_error(std::string("Could not create the window: ") + native().error());
    }
}

Window::~Window() { native().window_close(); }

// Asks the module on each call, so the result follows resizes rather than the attribute width.
int Window::width() const {
    int32_t w = 0, h = 0;
    native().window_size(&w, &h);
    return w;
}

int Window::height() const {
    int32_t w = 0, h = 0;
    native().window_size(&w, &h);
    return h;
}

bool Window::fullscreen() const { return native().window_fullscreen() != 0; }

void Window::setTitle(const std::string& title) {
    _attributes.title = title;
    native().window_title(title.c_str());
}

// Flushes pending renderer work so the buffer holds a complete frame. Clearing _frameKept makes
// the next render redraw everything, because the caller may overwrite pixels.
BitmapData& Window::frameBuffer() {
    _renderer.flush();
    _frameKept = false;
    return _frame;
}

// Passing _frameKept lets the renderer redraw only what changed. Afterwards the buffer holds this
// render.
void Window::render() {
    _renderer.render(*_stage, RenderTarget::of(_frame), _frameKept, true);
    _frameKept = true;
}

void Window::present() {
    if (native().window_shown()) _renderer.flush();
    // The stride passed is the width in pixels. With no window shown the flush is skipped, so a
    // deferred frame stays unwritten.
    native().present(_frame.data(), _frame.width(), _frame.height(), _frame.width());
}

}  // namespace platform
