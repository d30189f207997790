// The survived screen; see Survived.h.
#include "Survived.h"

#include "code/game/Game.h"

Survived::Survived() : EndScreen("assets/ui/survived.png", [] { return std::make_shared<game::Game>(); }) {}
