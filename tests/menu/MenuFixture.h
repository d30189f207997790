// Screens of the menus on a running shell without a machine: the fake native table
// (tests/support/FakeNative.h: its clock and event queue) with the real PNG and Ogg
// codecs, the run folder's asset library, an application with its window and the
// root as the start-up makes it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ApplicationMain.h"
#include "Main.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Gamepad.h"
#include "tests/support/Codecs.h"

class MenuScreens : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        install();
        platform::Assets::libraryPaths()[platform::Assets::DEFAULT_LIBRARY] =
            std::string(QX_RUNTIME_DIR) + "/manifest/default.json";
        std::string error;
        ASSERT_TRUE(platform::Assets::loadLibrary(platform::Assets::DEFAULT_LIBRARY, {}, &error)) << error;
    }
    static void TearDownTestSuite() {
        platform::Assets::unloadLibrary(platform::Assets::DEFAULT_LIBRARY);
        platform::Assets::libraryPaths().clear();
    }
    // The fake machine, decoding for real.
    static void install() {
        fake::installWithCodecs();
    }

    void SetUp() override {
        install();
        platform::Gamepad::reset();
        app = std::make_unique<platform::Application>();
        window = &app->createWindow(ApplicationMain::windowAttributes());
        ApplicationMain::start(*window->stage());
        root = Main::instance();
        ASSERT_TRUE(root);
    }
    void TearDown() override {
        app.reset();
        platform::Gamepad::reset();
    }

    // One frame of the running application, dtMs after the previous one.
    void frame(uint32_t dtMs = 16) {
        fake::ms += dtMs;
        app->runFrame();
    }
    void press(int32_t key) {
        fake::events.push_back(fake::event(LIME_EVENT_KEY_DOWN, 0, key));
        fake::events.push_back(fake::event(LIME_EVENT_KEY_UP, 0, key));
    }

    std::unique_ptr<platform::Application> app;
    platform::Window* window = nullptr;
    Main* root = nullptr;
};
