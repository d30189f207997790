// Level sources (*.lvl): three grids of the same size, each with its own legend, read
// as text and written as the game's level JSON.
//   wall KEY TEXTURE [walkable]     a cell of the 'walls' grid: a wall that blocks
//   wall KEY none                   a blocking cell that shows nothing
//   floor KEY FLOOR_TEXTURE CEILING_TEXTURE
//   object KEY coin|ghost|ghost_spawn|player
//   walls / floors / objects        each followed by its '|' rows
// In the walls and objects grids '.' is an open cell without an object; every cell of
// the floors grid needs a floor key. Objects stand at cell centres.
#pragma once

#include <string>
#include <vector>

#include "tools/assetc/SourceText.h"

namespace assetkit {

struct LevelTile {
    int wall = -1, floor = -1, ceil = -1;  // indices into textures, -1 for none
    bool collision = false;
};

struct LevelObject {
    std::string type;
    double x = 0, y = 0;
};

struct Level {
    int width = 0, height = 0;
    std::vector<std::string> textures;
    std::vector<std::vector<LevelTile>> columns;  // columns[x][y]
    std::vector<LevelObject> objects;
};

Level compileLevel(const SourceText& source);
std::string levelJson(const Level& level);

}  // namespace assetkit
