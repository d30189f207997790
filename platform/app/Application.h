// platform/app: the application and its one window, the main loop, the program's
// process services (System), the preloader, keyboard and gamepads (a scripted pad
// among them). It drives platform/display, platform/sound and platform/tween.
//
// The application object: its metadata, its one window, the preloader, and the
// native main loop that runs everything else.
//
// One frame of exec(): wait for the frame's deadline (sleeping, never spinning),
// take every queued native event and hand it on in arrival order (keys to the
// window's onKeyDown/onKeyUp, pad events to the Gamepad objects), then run the
// frame: "enterFrame" to every listener, tweens, sound completions, and the stage
// drawn into the window and presented.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/app/ApplicationSignal.h"
#include "platform/app/Preloader.h"
#include "platform/app/Window.h"
#include "platform/app/WindowAttributes.h"
#include "platform/native/LimeApi.h"

namespace platform {

class ScriptedPad;

class Application {
public:
    // Becomes the current application.
    Application();
    ~Application();

    // The application that was created last; none before one exists and once it has ended.
    static Application* current();

    std::map<std::string, std::string> meta;

    // Starts the native module (once) and opens the window; throws with its text.
    // Attaches the scripted pad when QX_PAD_COMMANDS names a file (ScriptedPad.h), and
    // counts the clock in frames when QX_FIXED_STEP=1 (FixedStep.h).
    Window& createWindow(const WindowAttributes& attributes);
    Window* window() { return _window.get(); }

    LibraryPreloader preloader;

    // Runs frames until the window closes or exit() is asked for; returns the exit code.
    // The environment variable QX_EXIT_AFTER_FRAMES=N ends it after N frames (benchmarks).
    int exec();
    // Ends exec() after the current frame with this code.
    void requestExit(int code);

    // One frame of exec() without the wait (tests drive frames with it).
    void runFrame();
    // Hands one native event on; returns false for QUIT. Key auto-repeats are dropped:
    // a held key gives one key-down, and the screens keep the held state themselves.
    bool dispatchNative(const LimeEvent& event);

    // Runs after the frame's events, "enterFrame", tweens and sound completions.
    Signal<> onUpdate;
    // Runs after the stage was drawn into the frame buffer, before presenting.
    Signal<BitmapData&> onRender;

    // Frames run so far.
    uint64_t frameCount() const { return _frames; }

private:
    std::unique_ptr<Window> _window;
    // The end-to-end tests' pad (ScriptedPad.h); none unless the environment asks.
    std::unique_ptr<ScriptedPad> _scriptedPad;
    // This application turned FixedStep on (QX_FIXED_STEP=1), and turns it off again.
    bool _fixedStep = false;
    bool _exitRequested = false;
    int _exitCode = 0;
    uint64_t _frames = 0;
};

}  // namespace platform
