// The menus' screens on the running game: the pause menu (back to the very game it
// paused) and "quit" in both menus ending the process with exit code 0.
#include <vector>

#include "code/game/Game.h"
#include "code/menu/MainMenu.h"
#include "code/menu/Pause.h"
#include "platform/app/Keyboard.h"
#include "tests/menu/MenuFixture.h"

using platform::GamepadAxis;
using platform::GamepadButton;
using platform::Keyboard;

namespace {

// Returns null when the state is not a T, because dynamic_pointer_cast gives an empty pointer on a
// type mismatch, so ASSERT_TRUE(pause) below fails on any other screen.
template <class T>
std::shared_ptr<T> as(const std::shared_ptr<State>& s) {
    return std::dynamic_pointer_cast<T>(s);
}

class Screens : public MenuScreens {
protected:
    // The cases here also send pad buttons and the pad's stick, so a pad is connected once the
    // running game has started.
    void SetUp() override {
        MenuScreens::SetUp();
        connectPad();
    }
};

}  // namespace

TEST_F(Screens, EscapeAndStartReturnToThePausedGameWhateverIsSelected) {
    struct Case {
        const char* name;
        LimeEvent event;
        bool selectQuit;
    };
    const Case cases[] = {
        {"Escape", fake::event(LIME_EVENT_KEY_DOWN, 0, Keyboard::ESCAPE), false},
        {"Escape with quit selected", fake::event(LIME_EVENT_KEY_DOWN, 0, Keyboard::ESCAPE), true},
        {"START", fake::event(LIME_EVENT_PAD_BUTTON_DOWN, 1, GamepadButton::START), false},
        {"START with quit selected", fake::event(LIME_EVENT_PAD_BUTTON_DOWN, 1, GamepadButton::START), true},
        {"resume confirmed", fake::event(LIME_EVENT_KEY_DOWN, 0, Keyboard::ENTER), false},
    };
    // A fresh Game each case, so backTo and current() are compared with that very instance by
    // pointer.
    for (const Case& c : cases) {
        auto game = std::make_shared<game::Game>();
        root->setState(game);
        frame();
        // The pause menu is opened with the same kind of input as the case's closing event: Escape
        // for key cases, START for pad cases.
        fake::events.push_back(c.event.type == LIME_EVENT_KEY_DOWN
                                   ? fake::event(LIME_EVENT_KEY_DOWN, 0, Keyboard::ESCAPE)
                                   : fake::event(LIME_EVENT_PAD_BUTTON_DOWN, 1, GamepadButton::START));
        frame();
        auto pause = as<menu::Pause>(current());
        ASSERT_TRUE(pause) << c.name;
        EXPECT_EQ(game, pause->backTo) << c.name;
        // S moves the selection from the first item down one, so Escape and START must resume even
        // when quit is selected.
        if (c.selectQuit) press(Keyboard::S);
        fake::events.push_back(c.event);
        frame();
        EXPECT_EQ(game, current()) << c.name;
    }
}

TEST_F(Screens, QuitEndsTheProcessWithCodeZeroFromBothMenus) {
    // In the threadsafe style each death-test child re-executes the test binary up to this test
    // instead of forking the running process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the main menu, S selects the second item and Enter confirms it; only the exit code is
    // checked, not the output.
    EXPECT_EXIT(
        {
            root->setState(std::make_shared<menu::MainMenu>());
            press(Keyboard::S);
            press(Keyboard::ENTER);
            frame();
        },
        testing::ExitedWithCode(0), "");
    // Escape opens the pause menu, then the stick pushed full down for one 100 ms frame steps the
    // selection once before A confirms it.
    EXPECT_EXIT(
        {
            root->setState(std::make_shared<game::Game>());
            frame();
            press(Keyboard::ESCAPE);
            frame();
            fake::events.push_back(fake::event(LIME_EVENT_PAD_AXIS, 1, GamepadAxis::LEFT_Y, 1.0));
            frame(100);
            fake::events.push_back(fake::event(LIME_EVENT_PAD_BUTTON_DOWN, 1, GamepadButton::A));
            frame();
        },
        testing::ExitedWithCode(0), "");
}
