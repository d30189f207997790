// The game running without a machine, as every test of a running game and the game's
// benchmark build it: the fake native table (tests/support/FakeNative.h: its clock and
// event queue), the run folder's asset library, an application with the game's window
// and the root as the start-up makes it. The caller installs the machine (fake::install,
// or fake::installWithCodecs to decode for real) before it starts anything.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "code/Main.h"
#include "code/State.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "tests/support/FakeNative.h"

namespace support {

// The run folder's asset library as the game's default library (what the start-up
// loads); false and the reason in *error when it cannot be read.
bool loadGameAssets(std::string* error);
void unloadGameAssets();

class RunningGame : public ::testing::Test {
protected:
    // An application with the game's window; no root yet.
    void SetUp() override;
    // The root, the window and the application go, with every sound, tween and pad,
    // and the frame-counted clock is off.
    void TearDown() override;

    // The root as the start-up makes it, at the current fake time.
    void startGame();
    // One frame of the application, ms after the last (input queued in fake::events
    // first, then the current screen's update and render, tweens, sounds).
    void frame(uint32_t ms = 16);
    void frames(int n, uint32_t ms = 16);
    // A key pressed and released, queued for the next frame.
    static void press(int32_t key);
    // A gamepad "Pad" connected, as a player may have one, and a frame run.
    void connectPad();
    // The root's current screen.
    const std::shared_ptr<State>& current() const { return root->currentState(); }

    std::unique_ptr<platform::Application> app;
    platform::Window* window = nullptr;
    std::shared_ptr<Main> root;
};

}  // namespace support
