// The screen the game starts with.
#pragma once

#include <memory>

#include "code/State.h"

// The main menu, once every asset the game needs has been read and checked
// (GameAssets.h); throws what that check throws.
std::shared_ptr<State> firstScreen();
