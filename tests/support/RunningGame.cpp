// See RunningGame.h.
#include "tests/support/RunningGame.h"

#include "code/ApplicationMain.h"
#include "platform/FixedStep.h"
#include "platform/app/Gamepad.h"
#include "platform/assets/Assets.h"
#include "platform/sound/SoundMixer.h"
#include "platform/tween/Tween.h"

namespace support {

// The default library is pointed at the manifest under QX_RUNTIME_DIR and then loaded with empty
// options. A null library means failure, with its reason left in *error.
bool loadGameAssets(std::string* error) {
    platform::Assets::libraryPaths()[platform::Assets::DEFAULT_LIBRARY] =
        std::string(QX_RUNTIME_DIR) + "/manifest/default.json";
    return platform::Assets::loadLibrary(platform::Assets::DEFAULT_LIBRARY, {}, error) != nullptr;
}

void unloadGameAssets() {
    platform::Assets::unloadLibrary(platform::Assets::DEFAULT_LIBRARY);
    // The path is dropped as well, so a later load has to set it again.
    platform::Assets::libraryPaths().clear();
}

// The pads are reset before the application exists, so no pad from an earlier test is seen. The
// window is owned by app, and window only borrows it.
void RunningGame::SetUp() {
    platform::Gamepad::reset();
    app = std::make_unique<platform::Application>();
    window = &app->createWindow(ApplicationMain::windowAttributes());
}

void RunningGame::TearDown() {
    // The root goes first, then the application that owns the window, and window is then set to
    // null because it no longer points at anything.
    root.reset();
    app.reset();
    window = nullptr;
    platform::SoundMixer::stopAll();
    platform::Tweens::global().clear();
    platform::Gamepad::reset();
    // A case that turned the frame-counted clock on and failed before turning it off
    // would leave it on for every later test.
    platform::FixedStep::stop();
}

void RunningGame::startGame() {
    ApplicationMain::start(*window->stage());
    // On failure, this fatal assertion returns from startGame only, and root stays null.
    ASSERT_TRUE(Main::instance());
    root = std::static_pointer_cast<Main>(Main::instance()->sharedDisplayObject());
}

void RunningGame::frame(uint32_t ms) {
    // The fake clock moves first, so the frame's ticks already show the elapsed ms.
    fake::ms += ms;
    app->runFrame();
}

void RunningGame::frames(int n, uint32_t ms) {
    for (int i = 0; i < n; ++i) frame(ms);
}

// Both events sit in the queue, so one frame sees the press and the release. Because poll_event
// applies each event to the held-key state, key_down is false again once both have been polled.
void RunningGame::press(int32_t key) {
    fake::events.push_back(fake::event(LIME_EVENT_KEY_DOWN, 0, key));
    fake::events.push_back(fake::event(LIME_EVENT_KEY_UP, 0, key));
}

void RunningGame::connectPad() {
    // The pad is number 1 and carries the name in the event's text. The frame then polls the event
    // so the application sees the pad.
    fake::events.push_back(fake::event(LIME_EVENT_PAD_CONNECT, 1, 0, 0, "Pad"));
    frame();
}

}  // namespace support
