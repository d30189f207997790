// The menu framework; see Menu.h.
#include "code/menu/Menu.h"

#include <cmath>

#include "platform/app/Gamepad.h"
#include "platform/app/Keyboard.h"
#include "platform/app/System.h"

namespace menu {

// Building bgMaze reads the menu level, so a missing or broken level, or a dead end at cell (1,
// 1), throws out of every menu's construction.
Menu::Menu()
    : bgMaze(std::make_shared<BgMaze>()),
      canvas(std::make_shared<platform::Bitmap>(std::make_shared<platform::BitmapData>(32, 32, true, 0))) {
    addChild(bgMaze);
    addChild(canvas);
}

// With three items, 3 becomes 0 and -1 becomes 2; with no items, a non-negative value becomes 0, a
// negative one -1, and nothing is marked.
int Menu::set_selectedItem(int value) {
    const int n = int(items.size());
    if (value >= n) {
        value = 0;
    } else if (value < 0) {
        value = n - 1;
    }
    for (int i = 0; i < n; ++i) items[size_t(i)].selected = i == value;
    _changed = true;
    selectedItem = value;
    return value;
}

void Menu::quit() { platform::System::exit(0); }

void Menu::confirm() {
    // An empty list or an index out of range runs nothing.
    if (selectedItem < 0 || selectedItem >= int(items.size())) return;
    // A copy: the action may replace this menu's items or end the screen.
    auto action = items[size_t(selectedItem)].action;
    if (action) action();
}

void Menu::keyDown(int32_t keyCode, int32_t) {
    using platform::Keyboard;
    switch (keyCode) {
    case Keyboard::ENTER:
    case Keyboard::SPACE:
    case Keyboard::E: confirm(); break;
    case Keyboard::S:
    case Keyboard::DOWN: set_selectedItem(selectedItem + 1); break;
    case Keyboard::W:
    case Keyboard::UP: set_selectedItem(selectedItem - 1); break;
    default: break;
    }
}

void Menu::gamepadButtonDown(int32_t button) {
    if (button == platform::GamepadButton::A) confirm();
}

void Menu::update(double dt) {
    bgMaze->update(dt);
    const double y = gamepadMovement.y;
    // At the centre the sum is kept: a stick let go halfway moves on where it left off.
    if (y == 0) return;
    // At full deflection (y = 1) and dt of about 0.0167 s, each frame adds about 0.167, so one
    // step takes six frames.
    _gampadAccum += y * 10 * dt;
    if (std::abs(_gampadAccum) >= 1) {
        // Up (positive) selects the previous item, like W.
        set_selectedItem(_gampadAccum > 0 ? selectedItem - 1 : selectedItem + 1);
        // Reset rather than reduced by one, so any surplus beyond a step is dropped.
        _gampadAccum = 0;
    }
}

void Menu::render() {
    bgMaze->render();
    // The maze is drawn every frame, but the labels are painted only after a change.
    if (!_changed) return;
    platform::BitmapData& picture = *canvas->bitmapData();
    picture.fillRect(picture.rect(), 0x000000EE);
    // Labels are centred vertically: two items take 12 rows, so the first starts at row (32 - 12)
    // / 2 = 10.
    int y = int((32 - double(items.size()) * LINE_HEIGHT) * 0.5);
    for (const MenuItem& item : items) {
        int x = int((32 - item.sprite->width()) * 0.5);
        platform::Matrix m;
        m.translate(x, y);
        platform::ColorTransform color;
        color.setColor(item.selected ? SELECTED_COLOR : UNSELECTED_COLOR);
        // A label without pixel data is skipped but still takes its row.
        if (const auto& label = item.sprite->bitmap()->bitmapData()) picture.draw(*label, m, color);
        y += LINE_HEIGHT;
    }
    _changed = false;
}

}  // namespace menu
