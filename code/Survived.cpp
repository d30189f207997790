// The survived screen; see Survived.h.
#include "code/Survived.h"

#include "code/menu/MainMenu.h"

Survived::Survived() : EndScreen(PICTURE, 2.0, [] { return std::make_shared<menu::MainMenu>(); }) {}
