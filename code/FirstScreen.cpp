// The game's first screen; see FirstScreen.h.
#include "code/FirstScreen.h"

#include "code/GameAssets.h"
#include "code/menu/MainMenu.h"

std::shared_ptr<State> firstScreen() {
    checkGameAssets();
    return std::make_shared<menu::MainMenu>();
}
