// The screen shown when every coin is collected; a confirming press starts a new game
// (the main menu, once there is one).
#pragma once

#include "EndScreen.h"

class Survived : public EndScreen {
public:
    Survived();
};
