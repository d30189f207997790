// Reading a level JSON the way the game does (columns of tiles, "bricks.png" walls are
// breakable) and the two questions asked of a level: can every coin be reached from the
// start, given bombs, and can the menu's wandering camera ever be walled in.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace assettest {

struct Tile {
    bool collision = false;
    bool breakable = false;  // its wall is bricks.png
    std::optional<std::string> wall, floor, ceil;
};

struct Mob {
    std::string type;
    double x = 0, y = 0;
};

struct LevelModel {
    int width = 0, height = 0;
    std::vector<std::vector<Tile>> columns;  // columns[x][y]
    std::vector<Mob> mobs;
    std::optional<std::pair<int, int>> start;  // the last "player" entry's cell

    // Blocking or outside the map.
    bool blocks(int x, int y) const;
    const Tile* tile(int x, int y) const;
};

// Throws std::runtime_error for a level without the keys the game reads.
LevelModel parseLevel(const std::string& text);
// Coins that no walk from the start reaches, through open cells and breakable walls.
std::vector<std::pair<int, int>> unreachableCoins(const LevelModel& level);
// Steps of the shortest walk from the start through open cells to (x, y); -1 when none.
int walkDistance(const LevelModel& level, std::pair<int, int> from, std::pair<int, int> to);
// Cells the menu walk can reach from (1, 1) that have no open neighbour (the walk would
// stop there with "Dead end"); includes (1, 1) itself when it is walled in or blocks.
std::vector<std::pair<int, int>> menuDeadEnds(const LevelModel& level);

}  // namespace assettest
