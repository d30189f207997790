// The application's one window: created from WindowAttributes through the native
// module, with the keyboard events the game listens to and the frame buffer the
// display list is drawn into each frame (at the size the window was created with;
// the module scales it to the window's current size).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/app/ApplicationSignal.h"
#include "platform/app/WindowAttributes.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"

namespace platform {

class Window {
public:
    // Opens the native window; throws std::runtime_error with the module's text.
    explicit Window(const WindowAttributes& attributes);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const WindowAttributes& attributes() const { return _attributes; }
    double frameRate() const { return _attributes.frameRate; }
    // The window's current size in pixels.
    int width() const;
    int height() const;
    bool fullscreen() const;
    void setTitle(const std::string& title);

    // Key code (SDL key codes: letters as lower-case characters, arrows 0x4000004F..)
    // and modifier bits. Auto-repeat of a held key is not a key-down here (see
    // Application::dispatchNative).
    Signal<int32_t, int32_t> onKeyDown;
    Signal<int32_t, int32_t> onKeyUp;
    Signal<int, int> onResize;   // window pixels
    Signal<bool> onFullscreen;
    Signal<> onClose;

    // The display list shown in the window; its size is the created size.
    const std::shared_ptr<Stage>& stage() const { return _stage; }

    // What is shown: attribute width x height, opaque, holding the last render. Whoever
    // asks for it may write to it, so the next render draws the whole frame again.
    BitmapData& frameBuffer();
    // Draws the stage into the frame buffer. While the buffer still holds the last
    // render, a frame that the renderer enlarges whole rewrites only what changed (see
    // Renderer::render); such a frame is written only when it is shown or asked for.
    void render();
    // Shows the frame. Without a screen nobody sees it: a frame not written yet stays
    // so (read_frame then reads the last one written).
    void present();

private:
    WindowAttributes _attributes;
    BitmapData _frame;
    bool _frameKept = false;  // the frame buffer holds what the last render left
    std::shared_ptr<Stage> _stage;
    Renderer _renderer;
};

}  // namespace platform
