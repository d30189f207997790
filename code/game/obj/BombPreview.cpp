// The bomb preview; see BombPreview.h.
#include "code/game/obj/BombPreview.h"

#include "platform/assets/Assets.h"

namespace game::obj {

BombPreview::BombPreview(double x, double y) : GameSprite(platform::Assets::getBitmapData(PATH, true), x, y) {}

}  // namespace game::obj
