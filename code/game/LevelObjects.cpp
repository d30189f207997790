// Default maker of a level's placed objects; see LevelObjects.h.
#include "code/game/LevelObjects.h"

namespace game {

std::shared_ptr<raycaster::Sprite> makeLevelObject(LevelObjectKind kind) {
    return std::make_shared<PlacedObject>(kind);
}

}  // namespace game
