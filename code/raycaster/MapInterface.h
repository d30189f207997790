// What the renderer needs of a level: its grid size, one record per cell, the start
// point of the camera and the fallback images. The game's map implements it; the
// renderer and its collision test read the grid only through it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/Geom.h"
#include "platform/display/BitmapData.h"

namespace raycaster {

// The grid has columns 0 to mapWidth - 1 and rows 0 to mapHeight - 1.
struct MapSize {
    int32_t mapWidth = 0;
    int32_t mapHeight = 0;
};

// One cell's contents, copied out of the map. The images are borrowed: they stay
// valid while the map's tile or the image cache holds them, which is longer than any
// caller keeps a record (the renderer reads them within one frame). A cell shows a
// wall when wallTexture is present; only collision decides whether it blocks.
struct TileInfo {
    const platform::BitmapData* wallTexture = nullptr;
    const platform::BitmapData* floorTexture = nullptr;
    const platform::BitmapData* ceilTexture = nullptr;
    bool collision = false;
};

class MapInterface {
public:
    virtual ~MapInterface() = default;

    // Fallback images; each may be none. The wall fallback is never drawn.
    std::shared_ptr<platform::BitmapData> defaultWallTexture;
    std::shared_ptr<platform::BitmapData> defaultFloorTexture;
    std::shared_ptr<platform::BitmapData> defaultCeilTexture;
    // The camera's position: a renderer takes this very object as its camera
    // position, so moving the camera moves it. May be none until a start is known.
    std::shared_ptr<platform::Point> cameraPosition;

    virtual MapSize getSize() const = 0;
    // A record for a cell of the grid, none outside it (and, for a map whose rows
    // are shorter than its declared size, none where a cell is missing).
    virtual std::optional<TileInfo> getTile(int32_t x, int32_t y) const = 0;
};

}  // namespace raycaster
