// The main menu; see MainMenu.h.
#include "code/menu/MainMenu.h"

#include "code/Instructions.h"
#include "code/Main.h"

namespace menu {

MainMenu::MainMenu() {
    items.emplace_back("start", [] { Main::instance()->setState(std::make_shared<Instructions>()); });
    items.emplace_back("quit", quit);
    set_selectedItem(0);
}

}  // namespace menu
