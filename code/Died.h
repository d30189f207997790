// The screen shown when a ghost catches the player: the died picture fades in over
// 5 s while the died sound plays once; a confirming press starts a new game.
#pragma once

#include "code/EndScreen.h"
#include "code/game/Sounds.h"

class Died : public EndScreen {
public:
    static constexpr const char* PICTURE = "assets/ui/died.png";
    static constexpr const char* SOUND = game::sounds::DIED;

    Died();
};
