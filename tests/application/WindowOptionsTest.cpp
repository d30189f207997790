// Window options on the command line ("--window-NAME=VALUE") over built-in attributes,
// and the diagnostic line that says why an option was ignored.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/app/System.h"
#include "platform/app/WindowAttributes.h"

using platform::System;
using platform::WindowAttributes;

namespace {

// These are the attributes every case starts from; each case parses onto a fresh copy.
WindowAttributes builtIn() {
    WindowAttributes a;
    a.width = 320;
    a.height = 320;
    a.resizable = true;
    a.title = "Quendrix";
    a.frameRate = 60;
    return a;
}

// The built-in attributes, unchanged.
bool untouched(const WindowAttributes& a) {
    const WindowAttributes b = builtIn();
    return a.width == b.width && a.height == b.height && !a.x && !a.y && a.resizable == b.resizable &&
           a.title == b.title && a.frameRate == b.frameRate && a.context.background == b.context.background &&
           !a.fullscreen && !a.context.vsync;
}

}  // namespace

TEST(WindowOptions, OverrideTheBuiltInAttributesOrSayWhyNot) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::function<bool(const WindowAttributes&)> holds;
        // The end of the diagnostic line for an ignored option; nullptr: no line.
        const char* why = nullptr;
    };
    // Pixels are plain decimal digits with an optional leading minus (no plus, space, hex or
    // suffix). Sizes run from 1 to 16384 and positions within ±1000000. A number too big to hold,
    // such as 99999999999999999999, is reported as out of range, not as "not a number". An fps
    // value is a plain decimal above 0 and at most 1000. Colours take 0x or # before hex digits,
    // up to 0xFFFFFF.
    const Case cases[] = {
        {"none", {}, untouched},
        {"width", {"--window-width=640"}, [](auto& a) { return a.width == 640 && a.height == 320; }},
        {"height", {"--window-height=200"}, [](auto& a) { return a.height == 200; }},
        {"position", {"--window-x=10", "--window-y=-20"}, [](auto& a) { return a.x == 10 && a.y == -20; }},
        {"resizable off", {"--window-resizable=false"}, [](auto& a) { return !a.resizable; }},
        {"bare flag is true", {"--window-fullscreen"}, [](auto& a) { return a.fullscreen; }},
        {"borderless 1", {"--window-borderless=1"}, [](auto& a) { return a.borderless; }},
        {"vsync goes to the context", {"--window-vsync=true"}, [](auto& a) { return a.context.vsync; }},
        {"fps", {"--window-fps=30"}, [](auto& a) { return a.frameRate == 30; }},
        {"fractional fps", {"--window-fps=29.97"}, [](auto& a) { return a.frameRate == 29.97; }},
        {"frameRate", {"--window-frameRate=144"}, [](auto& a) { return a.frameRate == 144; }},
        {"background hex", {"--window-background=0xFF8000"}, [](auto& a) { return a.context.background == 0xFF8000u; }},
        {"background #", {"--window-background=#00ff80"}, [](auto& a) { return a.context.background == 0x00FF80u; }},
        {"title with spaces", {"--window-title= a b"}, [](auto& a) { return a.title == " a b"; }},
        {"last one wins", {"--window-width=100", "--window-width=200"}, [](auto& a) { return a.width == 200; }},
        {"other arguments ignored without a word", {"level1", "-v", "--width=10"}, untouched},
        {"unknown name", {"--window-colour=red"}, untouched, "unknown name \"colour\""},
        {"no name", {"--window-=5"}, untouched, "unknown name \"\""},
        {"letters", {"--window-width=abc"}, untouched, "not a number of pixels"},
        {"hexadecimal pixels", {"--window-width=0x100"}, untouched, "not a number of pixels"},
        {"a space before the pixels", {"--window-height= 200"}, untouched, "not a number of pixels"},
        {"a plus before the pixels", {"--window-x=+5"}, untouched, "not a number of pixels"},
        {"nothing", {"--window-width="}, untouched, "not a number of pixels"},
        {"trailing junk", {"--window-height=12px"}, untouched, "not a number of pixels"},
        {"zero width", {"--window-width=0"}, untouched, "out of range: 1 to 16384 pixels"},
        {"huge width", {"--window-width=99999999999999999999"}, untouched, "out of range: 1 to 16384 pixels"},
        {"far position", {"--window-y=-2000000"}, untouched, "out of range: -1000000 to 1000000 pixels"},
        {"bad flag", {"--window-resizable=maybe"}, untouched, "not true or false (true, false, 1, 0, yes, no)"},
        {"zero fps", {"--window-fps=0"}, untouched, "out of range: above 0 and up to 1000 frames per second"},
        {"fast fps", {"--window-fps=1000.5"}, untouched, "out of range: above 0 and up to 1000 frames per second"},
        {"fps in hexadecimal", {"--window-fps=0x1e"}, untouched, "not a number of frames per second"},
        {"fps with an exponent", {"--window-fps=3e1"}, untouched, "not a number of frames per second"},
        {"fps infinite", {"--window-fps=inf"}, untouched, "not a number of frames per second"},
        {"fps negative", {"--window-fps=-30"}, untouched, "not a number of frames per second"},
        {"not a colour", {"--window-background=#12345g"}, untouched, "not a colour (0xRRGGBB or #RRGGBB)"},
        {"colour too big", {"--window-background=0x1000000"}, untouched, "out of range: 0x000000 to 0xFFFFFF"},
        {"negative colour", {"--window-background=0x-1"}, untouched, "not a colour (0xRRGGBB or #RRGGBB)"},
    };
    for (const auto& c : cases) {
        WindowAttributes a = builtIn();
        testing::internal::CaptureStdout();
        // Only arguments that start with "--window-" count. The others, such as "level1", "-v" or
        // "--width=10", change nothing and print nothing.
        System::parseArguments(a, c.args);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(c.holds(a)) << c.name;
        // A case without why must print nothing at all.
        if (!c.why) {
            EXPECT_EQ("", out) << c.name;
            continue;
        }
        // The diagnostic quotes the last argument, which in every why-case is the ignored one. The
        // output must end with that line, and its only newline must be the last character.
        const std::string line = "Ignored window option " + c.args.back() + ": " + c.why + "\n";
        EXPECT_TRUE(out.size() >= line.size() && out.compare(out.size() - line.size(), line.size(), line) == 0 &&
                    out.find('\n') == out.size() - 1)
            << c.name << ": " << out;
    }
}
