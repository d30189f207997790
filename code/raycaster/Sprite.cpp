// World billboards; see Sprite.h.
#include "code/raycaster/Sprite.h"

#include <utility>

namespace raycaster {

// Stores the position and the image; visible, distance and screenX keep their defaults until a
// renderer measures the sprite.
Sprite::Sprite(std::shared_ptr<platform::BitmapData> bitmapData, double x, double y)
    : x(x), y(y), _bitmapData(std::move(bitmapData)) {}

// Returns the stored pointer rather than v, which the move has emptied.
std::shared_ptr<platform::BitmapData> Sprite::set_bitmapData(std::shared_ptr<platform::BitmapData> v) {
    _bitmapData = std::move(v);
    return _bitmapData;
}

}  // namespace raycaster
