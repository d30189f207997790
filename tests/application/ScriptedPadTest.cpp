// The end-to-end tests' scripted pad: the command lines it accepts, and, on the real
// native module headless, a file of commands reaching the Gamepad objects as a real
// pad's events would, one command a frame, a line only once it is complete; a file
// written before the start plays from its first line, once the pad is heard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/Native.h"
#include "platform/app/Application.h"
#include "platform/app/Gamepad.h"
#include "platform/app/ScriptedPad.h"
#include "platform/app/System.h"

using platform::ScriptedPad;

TEST(ScriptedPad, ParsesButtonAndAxisLinesAndRefusesTheRest) {
    struct Case {
        const char* line;
        bool ok;
        bool button;
        int32_t number;
        double value;
    };
    // The accepted form is a word, a non-negative number and a value, with spaces allowed around
    // them. A button value must be 0 or 1, and an axis value must be finite and within [-1, 1].
    // Missing or extra words, unknown words and empty lines are refused.
    const Case cases[] = {
        {"button 0 1", true, true, 0, 1},
        {"button 6 0", true, true, 6, 0},
        {"axis 1 -1", true, false, 1, -1},
        {"axis 0 0.5", true, false, 0, 0.5},
        {"  axis 2   1  ", true, false, 2, 1},
        {"button 0 2", false, false, 0, 0},
        {"axis 1 -1.5", false, false, 0, 0},
        {"axis 1 nan", false, false, 0, 0},
        {"button -1 1", false, false, 0, 0},
        {"button 0", false, false, 0, 0},
        {"button 0 1 extra", false, false, 0, 0},
        {"press 0 1", false, false, 0, 0},
        {"", false, false, 0, 0},
    };
    // ASSERT stops at a wrong accept or refuse, so the fields of an empty optional are never read;
    // refused cases carry zeros only to fill the struct.
    for (const Case& c : cases) {
        auto got = ScriptedPad::parse(c.line);
        ASSERT_EQ(c.ok, got.has_value()) << '"' << c.line << '"';
        if (!got) continue;
        EXPECT_EQ(c.button, got->button) << c.line;
        EXPECT_EQ(c.number, got->number) << c.line;
        EXPECT_EQ(c.value, got->value) << c.line;
    }
}

TEST(ScriptedPad, CommandsOfTheFileArriveAsPadEventsOneAFrame) {
    // The dummy drivers let the real module start without a display or a sound card.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The file name carries the process id, so parallel runs never share a file. It is created
    // empty, so the pad has nothing to play at the start.
    auto path = std::filesystem::temp_directory_path() / ("scripted-pad-" + std::to_string(getpid()));
    std::ofstream(path).close();
    // The variable is set before the Application exists, and the pad announced later is expected
    // to read this file.
    setenv(ScriptedPad::ENVIRONMENT_VARIABLE, path.c_str(), 1);
    platform::installNative(platform::System::loadNative(QX_MODULE_DIR));
    // Gamepad state is static and outlives each test, so it is reset both before the test and
    // again at the end.
    platform::Gamepad::reset();
    std::vector<std::string> seen;
    {
        platform::Application app;
        platform::WindowAttributes attributes;
        attributes.width = attributes.height = 32;
        app.createWindow(attributes);
        // The listener is added before the first frame so that the connection is caught. The
        // handlers record into seen by reference, so seen lives outside the block that owns app.
        platform::Gamepad::onConnect.add([&](std::shared_ptr<platform::Gamepad> pad) {
            seen.push_back("connect " + pad->name());
            pad->onButtonDown.add([&](int32_t b) { seen.push_back("down " + std::to_string(b)); });
            pad->onButtonUp.add([&](int32_t b) { seen.push_back("up " + std::to_string(b)); });
            pad->onAxisMove.add([&](int32_t a, double v) {
                // The value is scaled by 100 and truncated to int, so an axis at -1 is recorded as
                // "axis 1 -100".
                seen.push_back("axis " + std::to_string(a) + " " + std::to_string(int(v * 100)));
            });
        });
        // Up to 20 frames, 2 ms apart, are run for the connection to arrive, stopping as soon as
        // anything is recorded.
        for (int i = 0; i < 20 && seen.empty(); ++i) {
            app.runFrame();
            platform::native().sleep_ms(2);
        }
        ASSERT_EQ((std::vector<std::string>{"connect Scripted pad"}), seen);

        // The appended text holds a comment line, a blank line, a trailing "# up" after a command,
        // and the line "not a command", none of which may produce an event. The last line, "button
        // 6 1", has no newline yet.
        std::ofstream(path, std::ios::app) << "button 0 1\n# a comment\n\naxis 1 -1  # up\nnot a command\nbutton 0 0\nbutton 6 1";
        app.runFrame();
        EXPECT_EQ((std::vector<std::string>{"connect Scripted pad", "down 0"}), seen) << "one command a frame";
        // Five frames are more than the two remaining complete commands need, so the missing "down
        // 6" shows that an unterminated line is held back however many frames pass.
        for (int i = 0; i < 5; ++i) app.runFrame();
        EXPECT_EQ((std::vector<std::string>{"connect Scripted pad", "down 0", "axis 1 -100", "up 0"}), seen)
            << "the last line is not complete yet";
        // Ending the line completes it, and the next frame plays it.
        std::ofstream(path, std::ios::app) << "\n";
        app.runFrame();
        EXPECT_EQ("down 6", seen.back());
    }
    // The environment variable and the Gamepad state are cleared before the module quits and the
    // file is removed, so later tests start without this pad.
    unsetenv(ScriptedPad::ENVIRONMENT_VARIABLE);
    platform::Gamepad::reset();
    platform::native().quit();
    std::filesystem::remove(path);
}

// A file that is there before the application starts: its first command is held back
// until the pad's connection has arrived and something listens to the pad (the game's
// root subscribes only when the assets have loaded, after the connection), then the
// commands come one a frame; blank and comment lines take no frame.
TEST(ScriptedPad, AFileWrittenBeforeTheStartPlaysFromItsFirstLine) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The module is loaded once, and each case starts it and quits it again through its own
    // Application.
    platform::installNative(platform::System::loadNative(QX_MODULE_DIR));
    struct Case {
        const char* name;
        const char* file;
        int framesUnheard;  // frames run after the connection before anything listens
    };
    const Case cases[] = {
        {"heard from its connection", "button 0 1\nbutton 0 0\n", 0},
        {"heard three frames after its connection", "button 0 1\nbutton 0 0\n", 3},
        {"blank and comment lines between", "# A, pressed\n\nbutton 0 1\n  \n# and released\nbutton 0 0\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This file name differs from the one in the other test, and each case rewrites it with
        // its own content.
        auto path = std::filesystem::temp_directory_path() / ("scripted-pad-first-" + std::to_string(getpid()));
        std::ofstream(path) << c.file;
        setenv(ScriptedPad::ENVIRONMENT_VARIABLE, path.c_str(), 1);
        platform::Gamepad::reset();
        std::vector<std::string> seen;
        // Adds the down and up recorders to a pad; it is used either from onConnect or by hand
        // after the unheard frames.
        const auto listen = [&](platform::Gamepad& pad) {
            pad.onButtonDown.add([&](int32_t b) { seen.push_back("down " + std::to_string(b)); });
            pad.onButtonUp.add([&](int32_t b) { seen.push_back("up " + std::to_string(b)); });
        };
        {
            platform::Application app;
            platform::WindowAttributes attributes;
            attributes.width = attributes.height = 32;
            app.createWindow(attributes);
            // With framesUnheard at zero the recorders attach at the connection itself. Otherwise
            // nobody listens until the extra frames have passed, and then the pad is taken from
            // devices().
            if (c.framesUnheard == 0) {
                platform::Gamepad::onConnect.add([&](std::shared_ptr<platform::Gamepad> pad) { listen(*pad); });
            }
            // The wait watches the device list rather than events, since in the delayed case
            // nothing records the connection.
            for (int i = 0; i < 20 && platform::Gamepad::devices().empty(); ++i) {
                app.runFrame();
                platform::native().sleep_ms(2);
            }
            ASSERT_EQ(1u, platform::Gamepad::devices().size());
            // During these frames the pad is connected but unheard, and its first command must
            // still be waiting afterwards, not spent.
            for (int i = 0; i < c.framesUnheard; ++i) app.runFrame();
            EXPECT_TRUE(seen.empty()) << "nothing before the pad is heard";
            if (c.framesUnheard > 0) listen(*platform::Gamepad::devices().begin()->second);

            // In the third case the comment and blank lines before the first button line take no
            // frame, so a single frame still gives exactly "down 0".
            app.runFrame();
            EXPECT_EQ((std::vector<std::string>{"down 0"}), seen) << "the first line, on the first frame it is heard";
            app.runFrame();
            EXPECT_EQ((std::vector<std::string>{"down 0", "up 0"}), seen) << "the second line on the next";
        }
        unsetenv(ScriptedPad::ENVIRONMENT_VARIABLE);
        platform::Gamepad::reset();
        platform::native().quit();
        std::filesystem::remove(path);
    }
}
