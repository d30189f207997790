// The two levels: what the level loader reads, whether every coin can be reached, where
// ghosts rise, that brick walls make shortcuts, and that the menu's walk cannot be
// walled in. The reachability checks are first tried on small hand-made levels.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <filesystem>
#include <set>

#include "tests/game_assets/AssetFiles.h"
#include "tests/game_assets/LevelChecks.h"

using namespace assettest;

namespace {

// A level from rows: '#' stone, 'B' bricks, 'M' metal, '.' open; coins and start apart.
std::string fixture(const std::vector<std::string>& rows, const std::vector<std::pair<int, int>>& coins,
                    std::pair<int, int> start) {
    // Each string is a row at one y and each character is an x, so the JSON is built column by
    // column to match columns[x][y]. B gives texture 0 (bricks.png), M gives 1 (metal.png), any
    // other non-'.' character gives 2 (stone.png), and '.' gives an open cell with no textures.
    std::string tiles;
    for (size_t x = 0; x < rows[0].size(); ++x) {
        tiles += x ? ",[" : "[";
        for (size_t y = 0; y < rows.size(); ++y) {
            char c = rows[y][x];
            std::string t = c == '.' ? "{\"collision\": false}"
                                     : std::string("{\"wallTextureID\": ") + (c == 'B' ? "0" : c == 'M' ? "1" : "2") +
                                           ", \"collision\": true}";
            tiles += (y ? "," : "") + t;
        }
        tiles += "]";
    }
    // The start and coins sit at cell centres, x + 0.5, so truncation in parseLevel lands back on
    // the given cell.
    std::string mobs = "{\"type\": \"player\", \"x\": " + std::to_string(start.first + 0.5) +
                       ", \"y\": " + std::to_string(start.second + 0.5) + "}";
    for (auto [x, y] : coins)
        mobs += ", {\"type\": \"coin\", \"x\": " + std::to_string(x + 0.5) + ", \"y\": " + std::to_string(y + 0.5) + "}";
    // mapWidth is the length of the first row and mapHeight is the number of rows.
    return "{\"mapWidth\": " + std::to_string(rows[0].size()) + ", \"mapHeight\": " + std::to_string(rows.size()) +
           ", \"textures\": [\"bricks.png\", \"metal.png\", \"stone.png\"], \"tiles\": [" + tiles + "], \"mobs\": [" +
           mobs + "]}";
}

// Reads from the run folder. Parse errors and the runtime_error from parseLevel propagate and fail
// the test.
LevelModel load(const char* path) { return parseLevel(readText(runPath(path))); }

}  // namespace

TEST(LevelChecks, FindCoinsThatOnlyAnUnbreakableWallSeparates) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        size_t unreachable;
    } cases[] = {
        {"open room", {"#####", "#...#", "#####"}, 0},
        {"behind bricks", {"#####", "#.B.#", "#####"}, 0},
        {"behind metal", {"#####", "#.M.#", "#####"}, 1},
        {"behind stone then bricks", {"######", "#.#B.#", "######"}, 1},
    };
    for (const Case& c : cases) {
        // The start is at (1, 1) and the coin is at the last inner column of row 1. "behind
        // metal": the coin is at (3, 1) and metal.png at (2, 1) is not breakable, so 1 coin is
        // unreachable. "behind stone then bricks": the stone at (2, 1) blocks before the bricks
        // are reached.
        LevelModel level = parseLevel(fixture(c.rows, {{int(c.rows[1].size()) - 2, 1}}, {1, 1}));
        EXPECT_EQ(unreachableCoins(level).size(), c.unreachable) << c.name;
    }
}

TEST(LevelChecks, FindMenuWalksThatCanBeWalledIn) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        size_t deadEnds;
    } cases[] = {
        {"corridor", {"#####", "#...#", "#####"}, 0},
        {"start walled in", {"#####", "#.#.#", "#####"}, 1},
        {"start is a wall", {"#####", "##..#", "#####"}, 1},
    };
    // The start (3, 1) passed to fixture does not matter, because menuDeadEnds always walks from
    // (1, 1). "start walled in": (1, 1) is open but its four neighbours block, so there is 1 dead
    // end. "start is a wall": (1, 1) is '#', so it is returned at once.
    for (const Case& c : cases) EXPECT_EQ(menuDeadEnds(parseLevel(fixture(c.rows, {}, {3, 1}))).size(), c.deadEnds) << c.name;
}

TEST(Levels, BothHaveTheKeysTheLoaderReadsAndNameTexturesThatExist) {
    for (const char* path : {"assets/levels/level1.json", "assets/levels/menu.json"}) {
        // The raw keys are checked first, because parseLevel treats missing size or texture keys
        // as 0 or none without complaint.
        boost::json::object o = boost::json::parse(readText(runPath(path))).as_object();
        for (const char* key : {"mapWidth", "mapHeight", "textures", "tiles", "mobs"})
            EXPECT_TRUE(o.contains(key)) << path << " lacks " << key;
        LevelModel level = parseLevel(readText(runPath(path)));
        // parseLevel does not compare the tile arrays with the declared size. ASSERT here protects
        // the indexing below.
        ASSERT_EQ(int(level.columns.size()), level.width) << path;
        for (int x = 0; x < level.width; ++x) {
            ASSERT_EQ(int(level.columns[size_t(x)].size()), level.height) << path << " column " << x;
            for (int y = 0; y < level.height; ++y) {
                const Tile& t = level.columns[size_t(x)][size_t(y)];
                // A name of "null", from an index that names no texture, fails this existence
                // check as "assets/textures/null".
                for (const auto& name : {t.wall, t.floor, t.ceil})
                    if (name) {
                        EXPECT_TRUE(std::filesystem::exists(runPath("assets/textures/" + *name))) << path << ": " << *name;
                    }
                EXPECT_TRUE(t.floor && t.ceil) << path << " cell " << x << "," << y << " has no floor or ceiling";
                // Border cells must be unbreakable solid walls, so no walk or bomb can lead off
                // the map.
                bool border = x == 0 || y == 0 || x == level.width - 1 || y == level.height - 1;
                if (border) {
                    EXPECT_TRUE(t.collision && t.wall && !t.breakable) << path << " border cell " << x << "," << y;
                }
                if (t.wall) {
                    EXPECT_TRUE(t.collision) << path << " walk-through wall at " << x << "," << y;
                }
            }
        }
        // Mob positions are truncated to cells, and no mob may start inside a blocking cell.
        for (const Mob& m : level.mobs)
            EXPECT_FALSE(level.blocks(int(m.x), int(m.y))) << path << ": " << m.type << " inside a wall";
    }
}

TEST(Levels, PlayedLevelIsAFullMazeWhoseCoinsCanAllBeReached) {
    LevelModel level = load("assets/levels/level1.json");
    EXPECT_GE(level.width, 24);
    EXPECT_GE(level.height, 24);
    ASSERT_TRUE(level.start) << "no player start";
    EXPECT_FALSE(level.blocks(level.start->first, level.start->second));

    int coins = 0, spawns = 0;
    for (const Mob& m : level.mobs) {
        coins += m.type == "coin";
        spawns += m.type == "ghost_spawn";
    }
    EXPECT_GE(coins, 20);
    EXPECT_GE(spawns, 2);
    EXPECT_LE(spawns, 4);
    // Each unreachable coin is reported as its own failure, with its cell.
    for (auto [x, y] : unreachableCoins(level)) ADD_FAILURE() << "coin at " << x << "," << y << " cannot be reached";

    std::set<std::string> walls, floors, ceilings;
    for (const auto& column : level.columns)
        for (const Tile& t : column) {
            if (t.wall) walls.insert(*t.wall);
            if (t.floor) floors.insert(*t.floor);
            if (t.ceil) ceilings.insert(*t.ceil);
        }
    // The level must use at least four distinct wall looks and three each for floors and ceilings,
    // one of the walls being bricks.
    EXPECT_GE(walls.size(), 4u);
    EXPECT_GE(floors.size(), 3u);
    EXPECT_GE(ceilings.size(), 3u);
    EXPECT_TRUE(walls.count("bricks.png"));
}

TEST(Levels, BrickWallsOpenShortcutsAndAGhostRisesEarly) {
    LevelModel level = load("assets/levels/level1.json");
    ASSERT_TRUE(level.start);
    // A brick wall between two open cells is a shortcut when the way round is long.
    int shortcuts = 0;
    // Only inner cells are scanned, so both neighbours of every pair lie inside the map.
    for (int x = 1; x + 1 < level.width; ++x)
        for (int y = 1; y + 1 < level.height; ++y) {
            const Tile* t = level.tile(x, y);
            if (!t->breakable) continue;
            // For each brick cell, first its left and right neighbours are tried, then its upper
            // and lower ones.
            for (auto [a, b] : {std::make_pair(std::make_pair(x - 1, y), std::make_pair(x + 1, y)),
                                std::make_pair(std::make_pair(x, y - 1), std::make_pair(x, y + 1))}) {
                if (level.blocks(a.first, a.second) || level.blocks(b.first, b.second)) continue;
                int around = walkDistance(level, a, b);
                // around is the walk between the two sides without crossing any brick. Going
                // through the brick takes 2 steps, so a way round of 10 or more steps, or none at
                // all, makes it a shortcut.
                if (around < 0 || around >= 10) ++shortcuts;
            }
        }
    EXPECT_GE(shortcuts, 5);

    // A spawn point rises when the player comes within three cells of it: the nearest one
    // lies a few seconds' walk (about 1.5 cells a second) from the start.
    int nearest = -1;
    for (const Mob& m : level.mobs) {
        if (m.type != "ghost_spawn") continue;
        // Distance from the start to each spawn's cell. Unreachable spawns, with -1, are skipped.
        int d = walkDistance(level, *level.start, {int(m.x), int(m.y)});
        if (d >= 0 && (nearest < 0 || d < nearest)) nearest = d;
    }
    // The nearest spawn must be more than 4 and at most 30 steps away.
    EXPECT_GT(nearest, 4) << "a ghost would rise at once";
    EXPECT_LE(nearest, 30) << "no ghost within the first minute";
}

TEST(Levels, MenuWalkStartsOpenAndCanNeverBeWalledIn) {
    LevelModel level = load("assets/levels/menu.json");
    EXPECT_FALSE(level.blocks(1, 1));
    for (auto [x, y] : menuDeadEnds(level)) ADD_FAILURE() << "the walk would stop with 'Dead end' at " << x << "," << y;
}
