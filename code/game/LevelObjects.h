// The world objects a level places ("coin", "ghost", "ghost_spawn" entries) and how
// the loader makes them. Until the game's object classes exist, the default maker
// gives a PlacedObject: a plain world sprite without an image that records what the
// entry asked for. Swap makeLevelObject's body for the real classes when they come.
#pragma once

#include <functional>
#include <memory>

#include "code/raycaster/Sprite.h"

namespace game {

enum class LevelObjectKind { COIN, GHOST, GHOST_SPAWN };

// Makes one object at the default position; the loader then sets its x and y.
using LevelObjectFactory = std::function<std::shared_ptr<raycaster::Sprite>(LevelObjectKind)>;

class PlacedObject : public raycaster::Sprite {
public:
    explicit PlacedObject(LevelObjectKind kind) : kind(kind) {}
    const LevelObjectKind kind;
};

std::shared_ptr<raycaster::Sprite> makeLevelObject(LevelObjectKind kind);

}  // namespace game
