// The bomb preview; see BombPreview.h.
#include "code/game/obj/BombPreview.h"

#include "code/RequiredAsset.h"

namespace game::obj {

BombPreview::BombPreview(double x, double y) : GameSprite(requireBitmapData(PATH), x, y) {}

}  // namespace game::obj
