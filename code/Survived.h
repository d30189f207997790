// The screen shown when every coin is collected: the survived picture fades in over
// 2 s; a confirming press returns to the main menu.
#pragma once

#include "code/EndScreen.h"

class Survived : public EndScreen {
public:
    static constexpr const char* PICTURE = "assets/ui/survived.png";

    Survived();
};
