// Default maker of a level's placed objects; see LevelObjects.h.
#include "code/game/LevelObjects.h"

#include "code/game/mobs/Ghost.h"
#include "code/game/obj/Coin.h"
#include "code/game/obj/GhostSpawn.h"

namespace game {

std::shared_ptr<raycaster::Sprite> makeLevelObject(LevelObjectKind kind) {
    switch (kind) {
    case LevelObjectKind::COIN: return std::make_shared<obj::Coin>();
    case LevelObjectKind::GHOST: return std::make_shared<mobs::Ghost>();
    case LevelObjectKind::GHOST_SPAWN: return std::make_shared<obj::GhostSpawn>();
    }
    return nullptr;
}

}  // namespace game
