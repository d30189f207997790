// The start: which video driver the native module runs, the one line the application
// writes when no display is set, a display that does not answer ending the start with
// its name, the sound library kept quiet without a sound card, and the application
// the platform knows as the current one.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/app/Application.h"
#include "platform/app/System.h"
#include "tests/support/FakeNative.h"

using platform::Application;

namespace {

// This is the message expected after the file:line prefix when init reports that no display is
// set.
const char* const NO_DISPLAY_LINE =
    "No display is set (DISPLAY and WAYLAND_DISPLAY unset or empty): the game runs without a window";

// Environment variables by name; none: unset.
using Values = std::map<std::string, std::optional<std::string>>;

// Sets (or unsets) environment variables and puts them back when it ends.
class Environment {
public:
    // Each variable's earlier value is saved (nullopt when it was unset) before it is overwritten.
    // Values is a map, so each name is saved once.
    explicit Environment(const Values& values) {
        for (const auto& [name, value] : values) {
            const char* was = std::getenv(name.c_str());
            _saved[name] = was ? std::optional<std::string>(was) : std::nullopt;
            set(name, value);
        }
    }
    // Every saved variable is put back, and one that was unset before is unset again, so a case's
    // settings reach neither the next case nor later tests.
    ~Environment() {
        for (const auto& [name, value] : _saved) set(name, value);
    }
    // Copies are forbidden so that each saved set is restored exactly once.
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    // An engaged value is set even when it is empty, and nullopt unsets, so "" and unset are
    // distinct cases in the tables below.
    static void set(const std::string& name, const std::optional<std::string>& value) {
        if (value) setenv(name.c_str(), value->c_str(), 1);
        else unsetenv(name.c_str());
    }
    Values _saved;
};

platform::WindowAttributes small() {
    platform::WindowAttributes a;
    a.width = 32;
    a.height = 32;
    return a;
}

// An X display number with no server behind it.
std::string deadDisplay() {
    // Starting from a fixed number, it moves past every display number whose socket file exists in
    // /tmp/.X11-unix, so the name returned has no local socket behind it.
    int n = 4343;
    struct stat st {};
    while (stat(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), &st) == 0) ++n;
    std::string name = ":";
    name += std::to_string(n);
    return name;
}

}  // namespace

TEST(Start, TheApplicationSaysInOneLineThatNoDisplayIsSet) {
    const struct Case {
        const char* name;
        int32_t (*init)();
        bool line;
    } cases[] = {
        {"a display", [] { return int32_t(0); }, false},
        {"no display set", [] { return int32_t(LIME_INIT_NO_DISPLAY); }, true},
    };
    // Each case installs the fake module afresh and then replaces only init, so the cases differ
    // in the start result alone.
    for (const Case& c : cases) {
        fake::install();
        LimeApi api = platform::native();
        api.init = c.init;
        platform::installNative(api);
        Application app;
        testing::internal::CaptureStdout();
        app.createWindow(small());
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.line) {
            // A diagnostic line of its own ("platform/app/Application.cpp:N: ..."), once.
            const std::string line = std::string(": ") + NO_DISPLAY_LINE + "\n";
            const auto at = out.find(line);
            ASSERT_NE(at, std::string::npos) << c.name << ": " << out;
            // The line starts just after the newline before the message, or at 0 when the message
            // is on the first line.
            const auto begin = out.rfind('\n', at) == std::string::npos ? 0 : out.rfind('\n', at) + 1;
            // 29 is the length of "platform/app/Application.cpp:", the file part of the
            // diagnostic's prefix.
            EXPECT_EQ(0u, out.compare(begin, 29, "platform/app/Application.cpp:")) << c.name << ": " << out;
            // A second search starting at at + 1 must find no other copy, so the line is written
            // once.
            EXPECT_EQ(out.find(line, at + 1), std::string::npos) << c.name << ": once";
        } else {
            EXPECT_EQ(out.find("No display"), std::string::npos) << c.name << ": " << out;
        }
    }
}

TEST(Start, AFailedStartOfTheModuleEndsTheWindowsCreationWithItsText) {
    fake::install();
    LimeApi api = platform::native();
    // init fails with -1, and error supplies the reason that createWindow is expected to quote
    // after "Could not start: ".
    api.init = [] { return int32_t(-1); };
    api.error = [] { return "Cannot open the display \":9\": nobody there"; };
    platform::installNative(api);
    Application app;
    try {
        app.createWindow(small());
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("Could not start: Cannot open the display \":9\": nobody there", e.what());
    }
    // The failed start leaves the application without a window.
    EXPECT_EQ(nullptr, app.window());
}

TEST(Start, WithoutASoundDeviceTheStartSaysSoInOneLine) {
    fake::install();
    LimeApi api = platform::native();
    // Only audio_open fails, so the start goes on and must report the missing sound device quoting
    // error().
    api.audio_open = [](LimeAudioCallback, void*) { return int32_t(-1); };
    api.error = [] { return "ALSA: Couldn't open audio device: No such file or directory"; };
    platform::installNative(api);
    Application app;
    testing::internal::CaptureStdout();
    app.createWindow(small());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string line =
        ": No sound device (ALSA: Couldn't open audio device: No such file or directory): sounds follow the clock, "
        "silently\n";
    // The output must begin with the SoundMixer prefix and end with the expected message, and its
    // only newline must be the last character: one line.
    EXPECT_EQ(0u, out.find("platform/SoundMixer:")) << out;
    EXPECT_EQ(out.size() - line.size(), out.find(line)) << out;
    EXPECT_EQ(out.size() - 1, out.find('\n')) << "one line: " << out;
}

// current() follows the most recently created Application while it lives. When that one is
// destroyed it becomes null, not the older application still alive.
TEST(Start, TheCurrentApplicationIsTheOneCreatedLastWhileItLives) {
    fake::install();
    EXPECT_EQ(nullptr, Application::current());
    {
        Application first;
        EXPECT_EQ(&first, Application::current());
        {
            Application second;
            EXPECT_EQ(&second, Application::current());
        }
        EXPECT_EQ(nullptr, Application::current()) << "the last one ended";
    }
    EXPECT_EQ(nullptr, Application::current());
}

// The real module from here on.

TEST(NativeStart, RunsWithoutAWindowOnlyWhenNoDisplayIsSetOrTheDummyDriverIsAskedFor) {
    // The dummy driver gives a normal start (0) even over a display nobody answers, while unset or
    // empty variables give LIME_INIT_NO_DISPLAY.
    const struct Case {
        const char* name;
        Values environment;
        int32_t result;
    } cases[] = {
        {"nothing set", {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}},
         LIME_INIT_NO_DISPLAY},
        {"all empty", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}}, LIME_INIT_NO_DISPLAY},
        {"the dummy driver asked for", {{"DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", "dummy"}}, 0},
        {"the dummy driver over a display", {{"DISPLAY", deadDisplay()}, {"SDL_VIDEODRIVER", "dummy"}}, 0},
    };
    // Dummy audio is set for the whole test, outliving each case's Environment, so no start
    // reaches for a sound card.
    Environment quiet(Values{{"SDL_AUDIODRIVER", "dummy"}});
    LimeApi api = platform::System::loadNative(QX_MODULE_DIR);
    for (const Case& c : cases) {
        Environment environment(c.environment);
        EXPECT_EQ(c.result, api.init()) << c.name << ": " << api.error();
        EXPECT_EQ(c.result, api.init()) << c.name << ": started again, the same answer";
        LimeWindowAttributes attributes{};
        attributes.width = 32;
        attributes.height = 32;
        attributes.title = "test";
        // In both kinds of start window_create succeeds, and window_shown reports 0.
        EXPECT_EQ(0, api.window_create(&attributes)) << c.name << ": " << api.error();
        EXPECT_EQ(0, api.window_shown()) << c.name << ": nobody sees the frames";
        // quit after every case lets the next init start from scratch.
        api.quit();
    }
}

TEST(NativeStart, ADisplayThatDoesNotAnswerEndsTheStartNamingIt) {
    const std::string display = deadDisplay();
    const struct Case {
        const char* name;
        Values environment;
    } cases[] = {
        {"no driver named", {{"DISPLAY", display}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}}},
        {"an empty driver", {{"DISPLAY", display}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", ""}}},
    };
    Environment quiet(Values{{"SDL_AUDIODRIVER", "dummy"}});
    LimeApi api = platform::System::loadNative(QX_MODULE_DIR);
    for (const Case& c : cases) {
        Environment environment(c.environment);
        // A display that does not answer gives -1, and the error must begin with the quoted
        // display name and go on to say more.
        EXPECT_EQ(-1, api.init()) << c.name;
        const std::string error = api.error();
        const std::string start = "Cannot open the display \"" + display + "\": ";
        EXPECT_EQ(0u, error.find(start)) << c.name << ": " << error;
        EXPECT_GT(error.size(), start.size()) << c.name << ": says why";
    }
    // Nothing of the failed start is left behind: a start without a display follows.
    Environment none(Values{{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}});
    // The same loaded module, started again after the failures, must give the no-display answer
    // rather than a leftover error.
    EXPECT_EQ(LIME_INIT_NO_DISPLAY, api.init()) << api.error();
    api.quit();
}

// This machine has no sound card: SDL's ALSA driver finds none, and the ALSA library
// would say so in lines of its own on standard error.
TEST(NativeStart, TheSoundLibrarysOwnLinesStayOffStandardError) {
    // ALSA is asked for by name so that its library is the one that could write; the dummy video
    // driver keeps any display out of the test.
    Environment environment(Values{{"DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "alsa"}});
    LimeApi api = platform::System::loadNative(QX_MODULE_DIR);
    ASSERT_EQ(0, api.init()) << api.error();
    testing::internal::CaptureStderr();
    // The callback fills frames * 2 floats with zeros, two floats per frame.
    const bool opened = api.audio_open([](void*, float* out, int32_t frames) {
        for (int32_t i = 0; i < frames * 2; ++i) out[i] = 0;
    }, nullptr) == 0;
    // error() is read right after the failed open, before audio_close and quit run.
    const std::string error = opened ? "" : api.error();
    api.audio_close();
    const std::string err = testing::internal::GetCapturedStderr();
    // Whether or not a device opened, no "ALSA lib" line may reach standard error; a failed open
    // must still leave a reason in error().
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
    if (!opened) {
        EXPECT_FALSE(error.empty());
    }
    api.quit();
}
