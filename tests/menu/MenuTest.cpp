// The menu framework on the running shell: the selection moved by W, S and the
// arrows (wrapping), confirmed by Enter, Space, E and the pad's A; the stick's
// accumulated steps; the labels painted white and grey, centred at rows 10 and 16,
// and painted only when the selection changed.
#include "tests/menu/MenuFixture.h"

#include <vector>

#include "code/menu/Menu.h"
#include "platform/app/Gamepad.h"
#include "platform/app/Keyboard.h"

using platform::GamepadButton;
using platform::Keyboard;

namespace {

// A menu of the given labels whose actions write the label into a log.
class LoggingMenu : public menu::Menu {
public:
    // Each action captures the log pointer and its own copy of the label; item 0 starts selected,
    // which the canvas tests rely on for the white "start".
    LoggingMenu(const std::vector<std::string>& labels, std::vector<std::string>* log) {
        for (const std::string& label : labels) items.emplace_back(label, [log, label] { log->push_back(label); });
        set_selectedItem(0);
    }
};

// The selected and unselected label colours; every other canvas pixel must be fully transparent.
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t GREY = 0xFF666666;

// The first and last columns of row y that hold colour c; (-1, -1) when none do.
std::pair<int, int> columns(const platform::BitmapData& picture, int y, uint32_t c) {
    // first is set by the first match only, while last is overwritten by every match, so both stay
    // -1 when the row has no pixel of c.
    int first = -1, last = -1;
    for (int x = 0; x < picture.width(); ++x) {
        if (picture.getPixel32(x, y) != c) continue;
        if (first < 0) first = x;
        last = x;
    }
    return {first, last};
}

}  // namespace

class MenuTest : public MenuScreens {
protected:
    // Each call makes a new menu, so no selection or stick sum carries over between cases; all of
    // them write into the fixture's log.
    std::shared_ptr<LoggingMenu> show(const std::vector<std::string>& labels) {
        auto m = std::make_shared<LoggingMenu>(labels, &log);
        root->setState(m);
        return m;
    }
    std::vector<std::string> log;
};

// With two items, any move from either item lands on the other, so a wrap shows as W from 0 giving
// 1 and S from 1 giving 0.
TEST_F(MenuTest, KeysAndButtonsMoveAndConfirmTheSelection) {
    struct Case {
        const char* name;
        int from;
        LimeEvent event;
        int wantSelected;
        std::vector<std::string> wantRun;
    };
    auto key = [](int32_t k) { return fake::event(LIME_EVENT_KEY_DOWN, 0, k); };
    auto button = [](int32_t b) { return fake::event(LIME_EVENT_PAD_BUTTON_DOWN, 1, b); };
    const Case cases[] = {
        {"S from the first", 0, key(Keyboard::S), 1, {}},
        {"S from the last wraps", 1, key(Keyboard::S), 0, {}},
        {"down from the first", 0, key(Keyboard::DOWN), 1, {}},
        {"down from the last wraps", 1, key(Keyboard::DOWN), 0, {}},
        {"W from the first wraps", 0, key(Keyboard::W), 1, {}},
        {"W from the last", 1, key(Keyboard::W), 0, {}},
        {"up from the first wraps", 0, key(Keyboard::UP), 1, {}},
        {"up from the last", 1, key(Keyboard::UP), 0, {}},
        {"Enter", 0, key(Keyboard::ENTER), 0, {"start"}},
        {"Enter on the last", 1, key(Keyboard::ENTER), 1, {"quit"}},
        {"Space", 1, key(Keyboard::SPACE), 1, {"quit"}},
        {"E", 0, key(Keyboard::E), 0, {"start"}},
        {"button A", 1, button(GamepadButton::A), 1, {"quit"}},
        {"A key", 0, key(Keyboard::A), 0, {}},
        {"D key", 1, key(Keyboard::D), 1, {}},
        {"Escape", 0, key(Keyboard::ESCAPE), 0, {}},
        {"left arrow", 0, key(Keyboard::LEFT), 0, {}},
        {"left Shift", 1, key(Keyboard::LEFT_SHIFT), 1, {}},
        {"S released", 0, fake::event(LIME_EVENT_KEY_UP, 0, Keyboard::S), 0, {}},
        {"button B", 0, button(GamepadButton::B), 0, {}},
        {"START", 1, button(GamepadButton::START), 1, {}},
        {"right shoulder", 0, button(GamepadButton::RIGHT_SHOULDER), 0, {}},
        {"A released", 0, fake::event(LIME_EVENT_PAD_BUTTON_UP, 1, GamepadButton::A), 0, {}},
    };
    connectPad();
    for (const Case& c : cases) {
        // Choosing the starting item does not run an action, and log.clear() drops the previous
        // case's entries before the single event and frame.
        auto m = show({"start", "quit"});
        m->set_selectedItem(c.from);
        log.clear();
        fake::events.push_back(c.event);
        frame();
        EXPECT_EQ(c.wantSelected, m->selectedItem) << c.name;
        EXPECT_EQ(c.wantRun, log) << c.name;
        // Exactly the item at wantSelected has its selected flag set; the others are cleared.
        for (size_t i = 0; i < m->items.size(); ++i)
            EXPECT_EQ(int(i) == c.wantSelected, m->items[i].selected) << c.name << ", item " << i;
    }
}

// The sum grows by the axis value per update, not per second: -0.5 twice reaches one. Held full up
// from item 1: 0, then 2 by wrapping, then 1. Rest at 0.0 keeps a half, and -0.2 in the dead zone
// adds nothing even over 20 frames.
TEST_F(MenuTest, TheStickStepsOnceItsSumReachesOne) {
    // Three items, starting on the middle one, 0.1 s frames. Each step sets the left
    // stick's y axis (pushed up is negative there, stored positive) or leaves it, then
    // runs frames; the selection is checked after them.
    struct Step {
        // Absent means no new event: the axis keeps its last value for these frames.
        std::optional<double> axisY;
        int frames;
        int want;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"full up: the previous at the first update", {{-1.0, 1, 0}}},
        {"half up: at the second", {{-0.5, 1, 1}, {std::nullopt, 1, 0}}},
        {"full down: the next", {{1.0, 1, 2}}},
        {"again each time the sum reaches one anew", {{-1.0, 1, 0}, {std::nullopt, 1, 2}, {std::nullopt, 1, 1}}},
        {"the centre keeps the sum", {{-0.5, 1, 1}, {0.0, 3, 1}, {-0.5, 1, 0}}},
        {"inside the dead zone counts 0", {{-0.2, 20, 1}}},
    };
    connectPad();
    for (const Case& c : cases) {
        auto m = show({"start", "quit", "resume"});
        m->set_selectedItem(1);
        frame();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            if (s.axisY) fake::events.push_back(fake::event(LIME_EVENT_PAD_AXIS, 1, platform::GamepadAxis::LEFT_Y, *s.axisY));
            // frame(100) advances the game by 100 ms, the 0.1 s update the cases count in.
            for (int f = 0; f < s.frames; ++f) frame(100);
            EXPECT_EQ(s.want, m->selectedItem) << c.name << ", step " << i + 1;
        }
        // Moving the selection never runs an item's action.
        EXPECT_TRUE(log.empty()) << c.name;
    }
}

TEST_F(MenuTest, LabelsArePaintedWhiteAndGreyCentredAtRowsTenAndSixteen) {
    auto m = show({"start", "quit"});
    frame();
    const platform::BitmapData& canvas = *m->canvas->bitmapData();
    ASSERT_EQ(32, canvas.width());
    ASSERT_EQ(32, canvas.height());
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint32_t p = canvas.getPixel32(x, y);
            ASSERT_TRUE(p == WHITE || p == GREY || (p >> 24) == 0) << x << ", " << y << ": " << std::hex << p;
        }
    // first starts at 32 and last at -1, so a colour missing from all six rows yields first >
    // last, which the ASSERT_LE below reports.
    auto label = [&](int top, uint32_t colour) {
        int first = 32, last = -1;
        for (int y = top; y < top + 6; ++y) {
            auto [a, b] = columns(canvas, y, colour);
            if (a >= 0) first = std::min(first, a), last = std::max(last, b);
        }
        return std::pair{first, last};
    };
    struct Row {
        const char* name;
        int top;
        uint32_t colour;
        size_t item;
    };
    for (const Row& r : {Row{"start, selected", 10, WHITE, 0}, Row{"quit", 16, GREY, 1}}) {
        // Together with the empty rows 9 and 22, a lit top row pins each label to rows 10 to 15
        // and 16 to 21.
        EXPECT_NE(-1, columns(canvas, r.top, r.colour).first) << r.name << ": its top row is lit";
        auto [first, last] = label(r.top, r.colour);
        ASSERT_LE(first, last) << r.name;
        // The left edge is the truncated half of the spare width; for example a 15-pixel sprite
        // gives int(17 * 0.5) = 8, and right edge 22 leaves 9 columns, within the allowed
        // difference of one.
        EXPECT_EQ(int((32 - m->items[r.item].sprite->width()) * 0.5), first) << r.name;
        EXPECT_LE(std::abs(first - (31 - last)), 1) << r.name << ": centred";
    }
    EXPECT_EQ(-1, columns(canvas, 9, WHITE).first);
    EXPECT_EQ(-1, columns(canvas, 22, GREY).first);

    // S moves the selection to quit, so the repaint swaps the two colours.
    press(Keyboard::S);
    frame();
    EXPECT_EQ(-1, columns(canvas, 10, WHITE).first) << "start is grey now";
    EXPECT_NE(-1, columns(canvas, 10, GREY).first);
    EXPECT_NE(-1, columns(canvas, 16, WHITE).first) << "quit is white now";
}

TEST_F(MenuTest, TheCanvasIsPaintedOnlyWhenTheSelectionChanged) {
    auto m = show({"start", "quit"});
    frame();
    platform::BitmapData& canvas = *m->canvas->bitmapData();
    // A red marker in the corner, where no label reaches, shows whether the canvas was repainted.
    canvas.setPixel32(0, 0, 0xFFFF0000);
    frame();
    frame();
    EXPECT_EQ(0xFFFF0000u, canvas.getPixel32(0, 0)) << "not painted again";
    // With two items W wraps from start to quit; the repaint leaves the marker's pixel with alpha
    // 0.
    press(Keyboard::W);
    frame();
    EXPECT_EQ(0u, canvas.getPixel32(0, 0) >> 24) << "painted after the change";
}

TEST_F(MenuTest, TheMazeWalksBehindTheLabels) {
    auto m = show({"start", "quit"});
    // The maze is child 0, under the canvas at index 1.
    ASSERT_EQ(2, m->numChildren());
    EXPECT_EQ(m->bgMaze, m->getChildAt(0));
    EXPECT_EQ(m->canvas, m->getChildAt(1));
    frame();
    // A copy of the point, taken before the frames move the camera.
    const platform::Point start = *m->bgMaze->rc->camera.position;
    const double angle = m->bgMaze->rc->camera.angle;
    // Thirty 100 ms frames are three seconds, and each turn or cell move of the walk takes one
    // second, so the pose must have changed.
    for (int i = 0; i < 30; ++i) frame(100);
    const platform::Point now = *m->bgMaze->rc->camera.position;
    EXPECT_TRUE(now.x != start.x || now.y != start.y || m->bgMaze->rc->camera.angle != angle)
        << "three seconds of frames move or turn the camera";
    // The view is drawn: it is not all one colour.
    const auto& view = *m->bgMaze->rc->bitmapData();
    // Each pixel is compared with the one at (0, 0); both loops stop at the first difference.
    bool varied = false;
    for (int y = 0; y < 32 && !varied; ++y)
        for (int x = 0; x < 32 && !varied; ++x) varied = view.getPixel32(x, y) != view.getPixel32(0, 0);
    EXPECT_TRUE(varied);
}
