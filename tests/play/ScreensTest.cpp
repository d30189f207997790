// The screens the play screen starts and that start it, in the running game: the
// instructions (the animation of the device that pressed, leaving at its end or at any
// press) and the died and survived screens (their fade, the keys and buttons that leave
// them, the died sound stopped on leaving).
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "code/Died.h"
#include "code/Instructions.h"
#include "code/Survived.h"
#include "code/game/Game.h"
#include "code/menu/MainMenu.h"
#include "lumora/Lumora.h"
#include "platform/app/Keyboard.h"
#include "platform/assets/Assets.h"
#include "tests/play/PlayFixture.h"

using platform::GamepadAxis;
using platform::GamepadButton;
using platform::Keyboard;

namespace {

// The device whose animation the instructions play: "kb", "gp" or "?".
std::string deviceOf(const Instructions& screen) {
    // The screen's first frame is compared pixel for pixel with the first frame of each device's
    // file, read from the assets as PREFIX + device + SUFFIX. The four-iterator std::equal also
    // compares lengths, so frames of different sizes never match. "kb" is tried first and wins if
    // both files match.
    const auto& shown = *screen.anim->frames()[0].bitmapData;
    for (const char* device : {"kb", "gp"}) {
        auto bytes = platform::Assets::getBytes(std::string(Instructions::PREFIX) + device + Instructions::SUFFIX);
        auto reference = lumora::Lumora::fromBytes(*bytes, false);
        const auto& want = *reference->frames()[0].bitmapData;
        if (std::equal(shown.pixels().begin(), shown.pixels().end(), want.pixels().begin(), want.pixels().end()))
            return device;
    }
    // Neither file matched, so the expectation fails and shows this value next to the wanted
    // device.
    return "?";
}

// The result is null when the state is not a T, so tests use it both as a type check and to reach
// the screen's members.
template <class T>
std::shared_ptr<T> as(const std::shared_ptr<State>& s) {
    return std::dynamic_pointer_cast<T>(s);
}

// SetUp runs once per test, not per case, so every case in a test's loop shares one connected pad.
class Screens : public game::test::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        connectPad();
    }
};

}  // namespace

TEST_F(Screens, StartShowsTheAnimationOfTheDeviceThatConfirmed) {
    struct Case {
        const char* name;
        std::vector<LimeEvent> events;
        const char* want;
    };
    // In the two mixed cases the earlier event comes from the other device. The wanted animation
    // follows the press that confirms, not the first event of the frame.
    const Case cases[] = {
        {"Enter", {fake::event(LIME_EVENT_KEY_DOWN, 0, Keyboard::ENTER)}, "kb"},
        {"button A", {fake::event(LIME_EVENT_PAD_BUTTON_DOWN, 1, GamepadButton::A)}, "gp"},
        {"button A after a key",
         {fake::event(LIME_EVENT_KEY_UP, 0, Keyboard::W), fake::event(LIME_EVENT_PAD_BUTTON_DOWN, 1, GamepadButton::A)},
         "gp"},
        {"Enter after a stick event",
         {fake::event(LIME_EVENT_PAD_AXIS, 1, GamepadAxis::LEFT_X, 0.5), fake::event(LIME_EVENT_KEY_DOWN, 0, Keyboard::ENTER)},
         "kb"},
    };
    for (const Case& c : cases) {
        // A fresh main menu for each case, so no case starts on the previous case's instructions.
        root->setState(std::make_shared<menu::MainMenu>());
        // The queued events are all handled by the frame() below, in order, and the confirming
        // press is last.
        fake::events.insert(fake::events.end(), c.events.begin(), c.events.end());
        frame();
        auto screen = as<Instructions>(current());
        ASSERT_TRUE(screen) << c.name;
        EXPECT_EQ(c.want, deviceOf(*screen)) << c.name;
        // The animation checked by pixels must be the one actually shown as the screen's first
        // child.
        EXPECT_EQ(screen->anim, screen->getChildAt(0)) << c.name;
        EXPECT_TRUE(screen->anim->isPlaying()) << c.name;
    }
}

TEST_F(Screens, AnyPressLeavesTheInstructionsButReleasesAndSticksDoNot) {
    struct Case {
        const char* name;
        LimeEvent event;
        bool leaves;
    };
    const Case cases[] = {
        {"Enter", fake::event(LIME_EVENT_KEY_DOWN, 0, Keyboard::ENTER), true},
        {"a key with no meaning elsewhere", fake::event(LIME_EVENT_KEY_DOWN, 0, 'q'), true},
        {"Escape", fake::event(LIME_EVENT_KEY_DOWN, 0, Keyboard::ESCAPE), true},
        {"button Y", fake::event(LIME_EVENT_PAD_BUTTON_DOWN, 1, GamepadButton::Y), true},
        {"START", fake::event(LIME_EVENT_PAD_BUTTON_DOWN, 1, GamepadButton::START), true},
        {"a key released", fake::event(LIME_EVENT_KEY_UP, 0, Keyboard::ENTER), false},
        {"a button released", fake::event(LIME_EVENT_PAD_BUTTON_UP, 1, GamepadButton::A), false},
        {"the stick", fake::event(LIME_EVENT_PAD_AXIS, 1, GamepadAxis::LEFT_Y, -1.0), false},
    };
    for (const Case& c : cases) {
        auto screen = std::make_shared<Instructions>();
        root->setState(screen);
        // A first frame before the event, so the press reaches a screen that is already running.
        frame();
        fake::events.push_back(c.event);
        frame();
        // A leaving press replaces the screen with a game and stops the animation. A release or a
        // stick move leaves the same screen playing.
        EXPECT_EQ(c.leaves, bool(as<game::Game>(current()))) << c.name;
        EXPECT_EQ(!c.leaves, current() == screen) << c.name;
        EXPECT_EQ(!c.leaves, screen->anim->isPlaying()) << c.name;
    }
}

TEST_F(Screens, LeftAloneTheInstructionsLeaveOnceTheAnimationHasPlayed) {
    auto screen = std::make_shared<Instructions>();
    // The fake clock when the screen was set; the total duration is measured from here.
    const uint32_t shown = fake::ms;
    root->setState(screen);
    const int total = screen->anim->totalDuration();
    ASSERT_GT(total, 1000);
    while (fake::ms + 100 <= shown + uint32_t(total)) frame(100);
    frame(shown + uint32_t(total) - fake::ms);
    EXPECT_EQ(screen, current()) << "there at exactly the total duration";
    // One millisecond past the total duration is enough to leave.
    frame(1);
    auto game = as<game::Game>(current());
    ASSERT_TRUE(game) << "gone 1 ms later";
    // The new game is also the one Game::current points at.
    EXPECT_EQ(game.get(), game::Game::current);
}

TEST_F(Screens, AfterAKeyTheAnimationsEndStartsNoSecondGame) {
    auto screen = std::make_shared<Instructions>();
    root->setState(screen);
    frame();
    press('x');
    frame();
    auto game = as<game::Game>(current());
    ASSERT_TRUE(game);
    // Ten seconds of frames. The key already left, so the animation ending later must not replace
    // the game it started.
    for (int i = 0; i < 100; ++i) frame(100);
    EXPECT_EQ(game, current());
    EXPECT_EQ(game.get(), game::Game::current);
}

TEST_F(Screens, EndScreensFadeInOverTheirTime) {
    // After each update: the picture's alpha, (t / TIME)^2 from the time before it,
    // and 1 from the update in which the time reaches TIME.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<State>()> make;
        // The time each update advances, in ms.
        uint32_t dtMs;
        // The updates are counted from the start, in increasing order. With died's 0.5 s steps,
        // update 2 starts at 0.5 s: (0.5 / 5)^2 = 0.01. Update 10 reaches 5 s, so alpha is 1.
        // Survived reaches 1 at update 4, which is 2 s.
        std::vector<std::pair<int, double>> alphaAfter;  // (update, alpha)
    };
    const Case cases[] = {
        {"died, 0.5 s steps", [] { return std::make_shared<Died>(); }, 500,
         {{1, 0.0}, {2, 0.01}, {6, 0.25}, {9, 0.64}, {10, 1.0}, {12, 1.0}}},
        {"survived, 0.5 s steps", [] { return std::make_shared<Survived>(); }, 500,
         {{1, 0.0}, {3, 0.25}, {4, 1.0}}},
        {"died, one step longer than the fade", [] { return std::make_shared<Died>(); }, 6000, {{1, 1.0}}},
    };
    for (const Case& c : cases) {
        auto screen = c.make();
        root->setState(screen);
        // Both end screens must be EndScreens, or the reference cast throws std::bad_cast.
        const platform::Bitmap* bmp = dynamic_cast<const EndScreen&>(*screen).bmp.get();
        ASSERT_TRUE(bmp) << c.name;
        EXPECT_EQ(0.0, bmp->alpha()) << c.name << ": before the first update";
        int update = 0;
        for (auto [at, alpha] : c.alphaAfter) {
            while (update < at) frame(c.dtMs), ++update;
            // A small tolerance, since squares such as 0.01 are not exact in doubles.
            EXPECT_NEAR(alpha, bmp->alpha(), 1e-12) << c.name << ", update " << at;
        }
    }
}

TEST_F(Screens, ConfirmingKeysAndAnyButtonLeaveTheEndScreens) {
    struct Case {
        const char* name;
        bool died;
        LimeEvent event;
        bool leaves;
    };
    // A key down comes from index 0 and a button down from index 1, as in the other tests here.
    auto key = [](int32_t k) { return fake::event(LIME_EVENT_KEY_DOWN, 0, k); };
    auto button = [](int32_t b) { return fake::event(LIME_EVENT_PAD_BUTTON_DOWN, 1, b); };
    // Died leaves on Space, Enter, E and a button. Survived leaves on Enter and any button. W,
    // Escape and releases keep either screen.
    const Case cases[] = {
        {"died: Space", true, key(Keyboard::SPACE), true},
        {"died: Enter", true, key(Keyboard::ENTER), true},
        {"died: E", true, key(Keyboard::E), true},
        {"died: W", true, key(Keyboard::W), false},
        {"died: Escape", true, key(Keyboard::ESCAPE), false},
        {"died: Space released", true, fake::event(LIME_EVENT_KEY_UP, 0, Keyboard::SPACE), false},
        {"died: button A", true, button(GamepadButton::A), true},
        {"survived: Enter", false, key(Keyboard::ENTER), true},
        {"survived: W", false, key(Keyboard::W), false},
        {"survived: START", false, button(GamepadButton::START), true},
        {"survived: button B", false, button(GamepadButton::B), true},
    };
    for (const Case& c : cases) {
        std::shared_ptr<State> screen;
        if (c.died) screen = std::make_shared<Died>();
        else screen = std::make_shared<Survived>();
        root->setState(screen);
        // During the fade, and while the died sound plays, however long it is.
        frame(std::min(500u, uint32_t(lengthOf(Died::SOUND) / 2)));
        std::shared_ptr<platform::SoundChannel> sound;
        if (c.died) {
            // The died screen must hold exactly one channel for its sound. It is kept so the sound
            // can still be checked after the screen has gone.
            auto& channels = screen->playingSounds[Died::SOUND];
            ASSERT_EQ(1u, channels.size()) << c.name;
            sound = channels.front();
            EXPECT_TRUE(sound->playing()) << c.name;
        }
        fake::events.push_back(c.event);
        // The single frame that handles the event.
        frame();
        if (!c.leaves) {
            EXPECT_EQ(screen, current()) << c.name;
            continue;
        }
        // Died leads to a new game and stops its sound. Survived goes back to the main menu.
        if (c.died) {
            EXPECT_TRUE(as<game::Game>(current())) << c.name << ": a new game";
            EXPECT_FALSE(sound->playing()) << c.name << ": the died sound stops";
        } else {
            EXPECT_TRUE(as<menu::MainMenu>(current())) << c.name << ": the main menu";
        }
    }
}
