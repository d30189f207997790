// The level model: a grid of tiles (column, then row) read from a level's JSON text,
// the world objects it places and the coin counters. The renderer and its collision
// test see it through MapInterface; the path search uses the tiles' Cell objects.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "code/game/LevelObjects.h"
#include "code/game/MapTile.h"
#include "code/raycaster/MapInterface.h"
#include "code/raycaster/Sprite.h"
#include "platform/display/BitmapData.h"

namespace game {

// A level that cannot be played; the text names the level and what is wrong.
class LevelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Gives the image at an asset path ("assets/textures/bricks.png"), or none.
using ImageLoader = std::function<std::shared_ptr<platform::BitmapData>(const std::string& path)>;

// The game's images: the platform's assets with their cache on, so every cell that
// names a file shares one image. None when there is no such file (with a diagnostic
// line); a file that is there but cannot be read throws UnreadableAsset, one that is
// no readable picture DamagedAsset (RequiredAsset.h).
std::shared_ptr<platform::BitmapData> assetImage(const std::string& path);

// Where a level's images and objects come from. Tests pass in-memory ones.
struct LevelSources {
    ImageLoader images = assetImage;
    LevelObjectFactory objects = makeLevelObject;
};

class GameMap : public raycaster::MapInterface {
public:
    GameMap() = default;

    int32_t mapWidth = 0;
    int32_t mapHeight = 0;
    // Entry y of column x is the tile in column x, row y. Columns may be shorter or
    // longer than mapHeight, and there may be more or fewer than mapWidth of them.
    std::vector<std::vector<std::shared_ptr<MapTile>>> tiles;
    // The ghosts placed by the level.
    std::vector<std::shared_ptr<raycaster::Sprite>> mobs;
    // The coins and ghost spawn points, in file order.
    std::vector<std::shared_ptr<raycaster::Sprite>> sprites;
    int32_t numCoins = 0;
    int32_t collectedCoins = 0;

    raycaster::MapSize getSize() const override { return {mapWidth, mapHeight}; }
    // A copy of the tile at (x, y); none outside 0..mapWidth-1 by 0..mapHeight-1 or
    // where tiles has no such column or row.
    std::optional<raycaster::TileInfo> getTile(int32_t x, int32_t y) const override;

    // Builds a map from a level's text. levelName (its path) is only for errors.
    // Throws LevelError for a text that is not JSON or a level that cannot be played,
    // and what sources.images throws for a texture.
    static std::shared_ptr<GameMap> fromJson(const std::string& text, const std::string& levelName,
                                             const LevelSources& sources = {});
    // A walled room of width x height cells with brick borders, made without a level
    // file; no start, no objects.
    static std::shared_ptr<GameMap> emptyRoom(int32_t width, int32_t height, const ImageLoader& images = assetImage);
};

}  // namespace game
