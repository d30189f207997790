// The died screen; see Died.h.
#include "Died.h"

#include "code/game/Game.h"

Died::Died() : EndScreen("assets/ui/died.png", [] { return std::make_shared<game::Game>(); }) {}
