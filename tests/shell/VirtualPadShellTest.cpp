// The whole shell on the real native module, headless: a virtual gamepad's
// connection is announced in a diagnostic line, and its buttons and sticks reach the
// current screen with the controller numbering; a scripted pad's file written before
// the start reaches the first screen from its first line.
#include "tests/shell/ShellFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/app/ScriptedPad.h"
#include "platform/app/System.h"

using platform::GamepadAxis;
using platform::GamepadButton;

TEST(VirtualPadShell, ButtonsAndSticksReachTheCurrentScreen) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::installNative(platform::System::loadNative(QX_MODULE_DIR));
    platform::Gamepad::reset();
    std::vector<std::string> log;
    {
        platform::Application app;
        platform::Window& window = app.createWindow(ApplicationMain::windowAttributes());
        ApplicationMain::start(*window.stage());
        auto game = std::make_shared<RecordingState>("game", &log);
        Main::instance()->setState(game);

        testing::internal::CaptureStdout();
        int32_t device = platform::native().pad_attach_virtual("Virtual Test Pad", 6, 15);
        ASSERT_GE(device, 0) << platform::native().error();
        for (int i = 0; i < 20 && platform::Gamepad::devices().empty(); ++i) {
            app.runFrame();
            platform::native().sleep_ms(2);
        }
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, out.find("code/Main:66: Gamepad connected: Virtual Test Pad")) << out;

        const auto& n = platform::native();
        // The pad reports its state when SDL polls it, once a frame: one change a frame.
        const std::function<void()> steps[] = {
            [&] { n.pad_set_virtual_button(device, GamepadButton::A, 1); },
            [&] { n.pad_set_virtual_button(device, GamepadButton::START, 1); },
            [&] { n.pad_set_virtual_button(device, GamepadButton::RIGHT_SHOULDER, 1); },
            [&] { n.pad_set_virtual_axis(device, GamepadAxis::LEFT_X, 0.5); },
            [&] { n.pad_set_virtual_axis(device, GamepadAxis::LEFT_Y, -1.0); },  // up
            [&] { n.pad_set_virtual_axis(device, GamepadAxis::RIGHT_X, 0.1); },  // inside the dead zone
            [&] { n.pad_set_virtual_button(device, GamepadButton::A, 0); },
        };
        for (const auto& step : steps) {
            step();
            app.runFrame();
        }

        std::vector<std::string> buttons;
        for (auto& line : log) {
            if (line.find("button") != std::string::npos) buttons.push_back(line);
        }
        EXPECT_EQ((std::vector<std::string>{"game buttonDown 0", "game buttonDown 6", "game buttonDown 10",
                                            "game buttonUp 0"}),
                  buttons);
        EXPECT_NEAR(0.5, game->gamepadMovement.x, 1e-3);
        EXPECT_NEAR(1.0, game->gamepadMovement.y, 1e-3);
        EXPECT_EQ(0.0, game->gamepadDirection.x);
        EXPECT_EQ(InputMode::GAMEPAD, game->inputMode);
        platform::Gamepad::reset();
    }
    platform::native().quit();
}

// As the game starts: the pad attaches with the window, its connection arrives in the
// first frame's events, and the root with its first screen comes only after them,
// when the preloader completes in that frame. A two-line file: A pressed, A released.
TEST(VirtualPadShell, AScriptWrittenBeforeTheStartReachesTheFirstScreenFromItsFirstLine) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto path = std::filesystem::temp_directory_path() / ("shell-pad-" + std::to_string(getpid()));
    std::ofstream(path) << "button 0 1\nbutton 0 0\n";
    setenv(platform::ScriptedPad::ENVIRONMENT_VARIABLE, path.c_str(), 1);
    platform::installNative(platform::System::loadNative(QX_MODULE_DIR));
    platform::Gamepad::reset();
    std::vector<std::string> log;
    Main::firstState = [&log] { return std::make_shared<RecordingState>("first", &log); };
    {
        platform::Application app;
        platform::Window& window = app.createWindow(ApplicationMain::windowAttributes());
        app.preloader.onComplete.add([&window] { ApplicationMain::start(*window.stage()); });
        app.preloader.load();
        for (int i = 0; i < 3; ++i) app.runFrame();
        EXPECT_EQ((std::vector<std::string>{"first update", "first render",                       // frame 1
                                            "first buttonDown 0", "first update", "first render",  // frame 2
                                            "first buttonUp 0", "first update", "first render"}),
                  log);
    }
    Main::firstState = nullptr;
    unsetenv(platform::ScriptedPad::ENVIRONMENT_VARIABLE);
    platform::Gamepad::reset();
    platform::native().quit();
    std::filesystem::remove(path);
}
