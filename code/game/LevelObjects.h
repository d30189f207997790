// The world objects a level places ("coin", "ghost", "ghost_spawn" entries) and how
// the loader makes them: by default the game's own Coin, Ghost (without a state) and
// GhostSpawn; tests of the loader pass a maker of their own.
#pragma once

#include <functional>
#include <memory>

#include "code/raycaster/Sprite.h"

namespace game {

enum class LevelObjectKind { COIN, GHOST, GHOST_SPAWN };

// Makes one object at the default position; the loader then sets its x and y.
using LevelObjectFactory = std::function<std::shared_ptr<raycaster::Sprite>(LevelObjectKind)>;

// The game's objects. A coin or ghost whose sprite file is missing throws MissingAsset
// (a damaged one, DamagedAsset with the reader's reason).
std::shared_ptr<raycaster::Sprite> makeLevelObject(LevelObjectKind kind);

}  // namespace game
