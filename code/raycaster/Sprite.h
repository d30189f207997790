// A world billboard: an image standing upright at a map point, always facing the
// camera. A plain object, not a display object; the game's world objects derive from
// it. The renderer writes distance and screenX of the sprites in its list each frame.
// Sprites are shared (the renderer's list, the map's lists, the game); a sprite that
// takes itself out of its renderer holds itself meanwhile (shared_from_this()).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/display/BitmapData.h"

namespace raycaster {

class Raycaster;

class Sprite : public std::enable_shared_from_this<Sprite> {
public:
    explicit Sprite(std::shared_ptr<platform::BitmapData> bitmapData = nullptr, double x = 0.0, double y = 0.0);
    virtual ~Sprite() = default;

    // Map position in cells.
    double x = 0.0;
    double y = 0.0;
    // Only visible sprites are measured and drawn.
    bool visible = true;
    // Squared distance to the camera at the last frame the sprite was visible;
    // none until then.
    std::optional<double> distance;
    // Screen column of the sprite's centre at that frame.
    int32_t screenX = 0;
    // Never written by the renderer.
    int32_t screenY = 0;

    // The renderer whose list holds this sprite; may be none.
    Raycaster* get_raycaster() const { return _raycaster; }
    // The image to draw; may be none. The renderer always reads it through here, so
    // animated sprites override it to give their current frame.
    virtual std::shared_ptr<platform::BitmapData> get_bitmapData() const { return _bitmapData; }
    std::shared_ptr<platform::BitmapData> set_bitmapData(std::shared_ptr<platform::BitmapData> v);

protected:
    friend class Raycaster;

    Raycaster* _raycaster = nullptr;
    std::shared_ptr<platform::BitmapData> _bitmapData;
};

}  // namespace raycaster
