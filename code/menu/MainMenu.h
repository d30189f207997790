// The first screen of the game, and where the survived screen returns to: "start"
// shows the instructions, "quit" ends the process.
#pragma once

#include "code/menu/Menu.h"

namespace menu {

class MainMenu : public Menu {
public:
    MainMenu();
};

}  // namespace menu
