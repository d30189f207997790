// The application object and its main loop; see Application.h.
#include "platform/app/Application.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <stdexcept>

#include "platform/Event.h"
#include "platform/FixedStep.h"
#include "platform/Lib.h"
#include "platform/Log.h"
#include "platform/Native.h"
#include "platform/app/Gamepad.h"
#include "platform/app/ScriptedPad.h"
#include "platform/sound/SoundMixer.h"
#include "platform/tween/Tween.h"

namespace platform {

namespace {

Application* g_current = nullptr;

}  // namespace

Application::Application() { g_current = this; }

Application::~Application() {
    if (_fixedStep) FixedStep::stop();
    if (g_current == this) g_current = nullptr;
}

Application* Application::current() { return g_current; }

Window& Application::createWindow(const WindowAttributes& attributes) {
    if (_window) throw std::logic_error("the application already has a window");
    // Starting the module again is harmless: it starts once.
    const int32_t started = native().init();
    if (started < 0) throw std::runtime_error(std::string("Could not start: ") + native().error());
    if (started == LIME_INIT_NO_DISPLAY) {
        QX_TRACE("No display is set (DISPLAY and WAYLAND_DISPLAY unset or empty): the game runs without a window");
    }
    _window = std::make_unique<Window>(attributes);
    Window* w = _window.get();
    w->onResize.add([w](int, int) { w->stage()->dispatchEvent(Event(Event::RESIZE)); });
    w->onFullscreen.add([w](bool full) {
        w->stage()->dispatchEvent(FullScreenEvent(Event::FULLSCREEN, false, false, full, true));
    });
    if (FixedStep::requested()) {
        // Replays: the clock counts frames, and the mixer must follow it, not a device.
        FixedStep::start(double(native().ticks()), w->frameRate());
        Lib::seedRandom(FixedStep::SEED);
        _fixedStep = true;
        QX_TRACE(std::string(FixedStep::ENVIRONMENT_VARIABLE) +
                 "=1: the clock moves one frame period a frame; sounds follow it silently");
    } else {
        // Without a sound device the mixer says so once and follows the clock instead.
        SoundMixer::openDevice();
    }
    _scriptedPad = ScriptedPad::fromEnvironment();
    return *_window;
}

void Application::requestExit(int code) {
    _exitRequested = true;
    _exitCode = code;
}

bool Application::dispatchNative(const LimeEvent& e) {
    switch (e.type) {
    case LIME_EVENT_QUIT:
        if (_window) _window->onClose.dispatch();
        return false;
    case LIME_EVENT_KEY_DOWN:
        if (e.repeat) return true;
        if (_window) _window->onKeyDown.dispatch(e.code, e.modifier);
        return true;
    case LIME_EVENT_KEY_UP:
        if (_window) _window->onKeyUp.dispatch(e.code, e.modifier);
        return true;
    case LIME_EVENT_RESIZE:
        if (_window) _window->onResize.dispatch(e.code, e.modifier);
        return true;
    case LIME_EVENT_FULLSCREEN:
        if (_window) _window->onFullscreen.dispatch(e.code != 0);
        return true;
    default:
        Gamepad::dispatchNative(e);
        return true;
    }
}

void Application::runFrame() {
    if (FixedStep::on()) FixedStep::advance();
    if (_scriptedPad) _scriptedPad->applyNext();
    LimeEvent e;
    while (native().poll_event(&e)) {
        if (!dispatchNative(e)) requestExit(0);
    }
    if (preloader.pending()) preloader.run();
    EventDispatcher::broadcastEnterFrame();
    const double nowMs = FixedStep::on() ? FixedStep::nowMs() : double(native().ticks());
    Tweens::global().update(nowMs / 1000.0);
    SoundMixer::update(uint32_t(int64_t(std::floor(nowMs))));
    onUpdate.dispatch();
    if (_window) {
        _window->render();
        // Handing the frame buffer out means it may be drawn on: only to listeners.
        if (!onRender.empty()) onRender.dispatch(_window->frameBuffer());
        _window->present();
    }
    ++_frames;
}

int Application::exec() {
    // For benchmarks: QX_EXIT_AFTER_FRAMES=N ends the loop (code 0) after N frames.
    uint64_t exitAfter = 0;
    if (const char* n = std::getenv("QX_EXIT_AFTER_FRAMES")) exitAfter = std::strtoull(n, nullptr, 10);
    double rate = _window ? _window->frameRate() : 60.0;
    if (!(rate > 0)) rate = 60.0;
    const double period = 1.0 / rate;
    // Deadlines are start + n periods (not summed up, so they do not drift).
    double start = native().ticks_precise();
    uint64_t n = 0;
    while (!_exitRequested) {
        runFrame();
        if (exitAfter > 0) {
            if (_frames == 1) {
                // The wall clock, for the start-up benchmark (process start to first frame).
                timespec ts{};
                clock_gettime(CLOCK_REALTIME, &ts);
                QX_TRACE("First frame presented at " + std::to_string(ts.tv_sec) + "." + [&] {
                    std::string ns = std::to_string(ts.tv_nsec);
                    return std::string(9 - ns.size(), '0') + ns;
                }());
            }
            if (_frames >= exitAfter) requestExit(0);
        }
        ++n;
        double deadline = start + double(n) * period;
        double now = native().ticks_precise();
        if (now > deadline + period) {
            // Fell behind (a stall, a debugger): start afresh rather than run a burst.
            start = now;
            n = 0;
            continue;
        }
        // Whole milliseconds up to the deadline; the tolerance keeps 20.0000001 at 20.
        while (!_exitRequested && now < deadline - 1e-6) {
            auto ms = uint32_t(std::ceil((deadline - now) * 1000.0 - 1e-6));
            native().sleep_ms(ms > 0 ? ms : 1);
            now = native().ticks_precise();
        }
    }
    return _exitCode;
}

}  // namespace platform
