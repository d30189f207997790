// The base of the menus: a vertical list of labels over the wandering maze view,
// the selection moved with W/S, the up/down arrows or the left stick, and confirmed
// with Enter, Space, E or the pad's A button, which runs the selected item's action.
// The labels are painted into a 32 x 32 canvas (selected white, the others grey)
// only when the selection changed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "code/State.h"
#include "code/menu/BgMaze.h"
#include "code/menu/MenuItem.h"
#include "platform/display/Bitmap.h"

namespace menu {

class Menu : public State {
public:
    static constexpr uint32_t SELECTED_COLOR = 0xFFFFFF;
    static constexpr uint32_t UNSELECTED_COLOR = 0x666666;
    // Rows per label.
    static constexpr int LINE_HEIGHT = 6;

    // The entries, top to bottom.
    std::vector<MenuItem> items;
    // The background view, a child of the menu.
    std::shared_ptr<BgMaze> bgMaze;
    // Where the labels are painted (32 x 32, transparent), above bgMaze.
    std::shared_ptr<platform::Bitmap> canvas;
    int selectedItem = 0;

    // Wraps at both ends; returns the index stored.
    int set_selectedItem(int value);

    // The action of "quit" in every menu: ends the process with exit code 0.
    [[noreturn]] static void quit();

    void keyDown(int32_t keyCode, int32_t modifier) override;
    void gamepadButtonDown(int32_t button) override;
    // dt in seconds: the background walks, and the stick moves the selection.
    void update(double dt) override;
    void render() override;

protected:
    Menu();
    // Runs the selected item's action.
    void confirm();

private:
    // The canvas must be painted again.
    bool _changed = true;
    // Stick motion summed up until it reaches one step.
    double _gampadAccum = 0;
};

}  // namespace menu
