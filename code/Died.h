// The screen shown when a ghost catches the player; a confirming press starts a new game.
#pragma once

#include "EndScreen.h"

class Died : public EndScreen {
public:
    Died();
};
