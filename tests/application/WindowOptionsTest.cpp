// Window options on the command line ("--window-NAME=VALUE") over built-in attributes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/app/System.h"
#include "platform/app/WindowAttributes.h"

using platform::System;
using platform::WindowAttributes;

namespace {

WindowAttributes builtIn() {
    WindowAttributes a;
    a.width = 320;
    a.height = 320;
    a.resizable = true;
    a.title = "Quendrix";
    a.frameRate = 60;
    return a;
}

}  // namespace

TEST(WindowOptions, OverrideTheBuiltInAttributes) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::function<bool(const WindowAttributes&)> holds;
    };
    const Case cases[] = {
        {"none", {}, [](auto& a) { return a.width == 320 && a.height == 320 && !a.x && !a.y && a.resizable && a.frameRate == 60; }},
        {"width", {"--window-width=640"}, [](auto& a) { return a.width == 640 && a.height == 320; }},
        {"height", {"--window-height=200"}, [](auto& a) { return a.height == 200; }},
        {"position", {"--window-x=10", "--window-y=-20"}, [](auto& a) { return a.x == 10 && a.y == -20; }},
        {"resizable off", {"--window-resizable=false"}, [](auto& a) { return !a.resizable; }},
        {"bare flag is true", {"--window-fullscreen"}, [](auto& a) { return a.fullscreen; }},
        {"borderless 1", {"--window-borderless=1"}, [](auto& a) { return a.borderless; }},
        {"vsync goes to the context", {"--window-vsync=true"}, [](auto& a) { return a.context.vsync; }},
        {"fps", {"--window-fps=30"}, [](auto& a) { return a.frameRate == 30; }},
        {"frameRate", {"--window-frameRate=144"}, [](auto& a) { return a.frameRate == 144; }},
        {"background hex", {"--window-background=0xFF8000"}, [](auto& a) { return a.context.background == 0xFF8000u; }},
        {"last one wins", {"--window-width=100", "--window-width=200"}, [](auto& a) { return a.width == 200; }},
        {"other arguments ignored", {"level1", "-v", "--width=10"}, [](auto& a) { return a.width == 320; }},
        {"bad number ignored", {"--window-width=abc"}, [](auto& a) { return a.width == 320; }},
        {"zero width ignored", {"--window-width=0"}, [](auto& a) { return a.width == 320; }},
        {"huge width ignored", {"--window-width=99999999999"}, [](auto& a) { return a.width == 320; }},
        {"trailing junk ignored", {"--window-height=12px"}, [](auto& a) { return a.height == 320; }},
        {"bad flag ignored", {"--window-resizable=maybe"}, [](auto& a) { return a.resizable; }},
        {"zero fps ignored", {"--window-fps=0"}, [](auto& a) { return a.frameRate == 60; }},
        {"unknown name ignored", {"--window-colour=red"}, [](auto& a) { return a.width == 320 && a.title == "Quendrix"; }},
    };
    for (const auto& c : cases) {
        WindowAttributes a = builtIn();
        System::parseArguments(a, c.args);
        EXPECT_TRUE(c.holds(a)) << c.name;
    }
}
