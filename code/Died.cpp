// The died screen; see Died.h.
#include "code/Died.h"

#include "code/game/Game.h"

Died::Died() : EndScreen(PICTURE, 5.0, [] { return std::make_shared<game::Game>(); }) {
    // Stopped with the screen's other sounds when the screen is left.
    playSound(SOUND);
}
