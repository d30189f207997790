// The ghosts' path search: the cases that fix its order and its ends, and random mazes
// searched by a plain transcription of the search (an open list scanned in entry
// order, maps keyed by the cells' addresses), which must give the same cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "code/game/PathSearch.h"
#include "tests/game/LevelFixture.h"
#include "tests/game/LevelRows.h"
#include "tests/game/PlainSearch.h"

namespace game::test {
namespace {

// Holds a cell's coordinates only, so that a path can be compared with a literal list of expected
// cells through the defaulted equality.
struct Coords {
    int32_t x, y;
    bool operator==(const Coords&) const = default;
};

// Copies each cell's coordinates in path order and drops the cells' identity; the pointers
// themselves are checked separately.
std::vector<Coords> coords(const std::vector<std::shared_ptr<Cell>>& path) {
    std::vector<Coords> out;
    for (const auto& c : path) out.push_back({c->cellX, c->cellY});
    return out;
}

// The images are static, so one FakeImages serves every map loaded here, and its request list
// grows across calls.
std::shared_ptr<GameMap> grid(const std::vector<std::string>& rows) {
    static FakeImages images;
    return load(levelText(rows), images);
}

// The expected path runs from the start up to the cell before the player's cell, and never
// includes the player's cell itself. Neighbours are tried left, right, y+1, then y-1, which
// decides which way ties go.
TEST(PathSearch, FindsTheWaysThatFixItsOrderAndItsEnds) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Coords start, player;
        std::vector<Coords> want;
    } cases[] = {
        {"one cell left of the player in an open room", {"#####", "#...#", "#...#", "#####"}, {1, 1}, {2, 1}, {{1, 1}}},
        {"three cells left in a corridor", {"######", "#....#", "######"}, {1, 1}, {4, 1}, {{1, 1}, {2, 1}, {3, 1}}},
        {"at the player's own cell: through the first open neighbour (left)",
         {"#####", "#...#", "#...#", "#####"}, {2, 1}, {2, 1}, {{2, 1}, {1, 1}}},
        {"at the player's own cell, left blocked: right comes next", {"#####", "##..#", "#####"}, {2, 1}, {2, 1},
         {{2, 1}, {3, 1}}},
        {"at the player's own cell with no open neighbour", {"###", "#.#", "###"}, {1, 1}, {1, 1}, {}},
        {"the player walled in", {"#######", "#..#.##", "#######"}, {1, 1}, {4, 1}, {}},
        {"a start inside a wall still expands", {"#####", "#...#", "#####"}, {0, 1}, {3, 1}, {{0, 1}, {1, 1}, {2, 1}}},
        {"around a corner", {"####", "#..#", "##.#", "##.#", "####"}, {1, 1}, {2, 3}, {{1, 1}, {2, 1}, {2, 2}}},
        {"the player outside the tiles", {"####", "#..#", "####"}, {1, 1}, {9, 1}, {}},
    };
    for (const Case& c : cases) {
        auto map = grid(c.rows);
        PathSearch search(*map);
        auto start = std::make_shared<Cell>(Cell{c.start.x, c.start.y});
        // Adding 0.5 puts the player at the centre of its cell; the search works out the goal cell
        // from this position.
        auto path = search.find(start, c.player.x + 0.5, c.player.y + 0.5);
        EXPECT_EQ(coords(path), c.want) << c.name;
        if (!path.empty()) {
            // Only the first entry is the caller's record. Every later entry must be the Cell that
            // the map's tile owns, so callers can compare cells by address.
            EXPECT_EQ(path.front(), start) << c.name << ": the start is the caller's own record";
            for (size_t i = 1; i < path.size(); ++i)
                EXPECT_EQ(path[i], map->tiles[size_t(path[i]->cellX)][size_t(path[i]->cellY)]->cell)
                    << c.name << ": the tiles' own cells";
        }
        // A second search with the same object and the same start must give the same cells, so
        // nothing left over from the first call may change the result.
        EXPECT_EQ(coords(search.find(start, c.player.x + 0.5, c.player.y + 0.5)), c.want) << c.name << ", again";
    }
}

TEST(PathSearch, ATileWithoutACellIsNoNodeAndAPlayerOutsideTheGridHasNoGoal) {
    auto map = grid({"######", "#....#", "######"});
    // The tile stays open but loses its cell, which cuts the corridor at x = 2.
    map->tiles[2][1]->cell = nullptr;
    PathSearch search(*map);
    auto start = std::make_shared<Cell>(Cell{1, 1});
    EXPECT_TRUE(search.find(start, 4.5, 1.5).empty()) << "the way through (2, 1) is gone";
    // Every one of these x values must give no path, whether it falls outside the grid, lands on
    // the wall column or is not a number.
    for (double px : {-0.5, -3.0, 6.5, std::numeric_limits<double>::quiet_NaN(), 1e300})
        EXPECT_TRUE(search.find(start, px, 1.5).empty()) << px;
    EXPECT_TRUE(search.find(start, 2.5, 1.5).empty()) << "the goal's tile has no cell";
}

TEST(PathSearch, FollowsBrokenWalls) {
    auto map = grid({"#####", "#.B.#", "#####"});
    PathSearch search(*map);
    auto start = std::make_shared<Cell>(Cell{1, 1});
    EXPECT_TRUE(search.find(start, 3.5, 1.5).empty());
    // The same search object finds the new way once the wall opens, so collision is read again on
    // each search.
    map->tiles[2][1]->collision = false;
    EXPECT_EQ(coords(search.find(start, 3.5, 1.5)), (std::vector<Coords>{{1, 1}, {2, 1}}));
}

TEST(PathSearch, RandomMazesGiveThePathsOfThePlainSearch) {
    std::mt19937 random(20240611);
    int found = 0;
    for (int round = 0; round < 300; ++round) {
        // Widths and heights range from 4 to 23, and between 10 and 49 percent of the cells become
        // walls.
        const int w = 4 + int(random() % 20), h = 4 + int(random() % 20);
        const double walls = 0.1 + 0.4 * (random() % 100) / 100.0;
        std::vector<std::string> rows(size_t(h), std::string(size_t(w), '.'));
        for (auto& row : rows)
            for (char& c : row)
                if ((random() % 1000) / 1000.0 < walls) c = '#';
        auto map = grid(rows);
        PathSearch search(*map);
        for (int probe = 0; probe < 5; ++probe) {
            // The start may land on a wall, and the player may be anywhere in the grid.
            auto start = std::make_shared<Cell>(Cell{int32_t(random() % w), int32_t(random() % h)});
            const double px = random() % w + 0.5, py = random() % h + 0.5;
            // The comparison is by address, so both searches must pick the very same Cell records
            // in the same order, ties included.
            std::vector<Cell*> want = plainSearch(*map, start.get(), px, py);
            std::vector<Cell*> got;
            for (const auto& c : search.find(start, px, py)) got.push_back(c.get());
            ASSERT_EQ(got, want) << "round " << round << " probe " << probe;
            found += !want.empty();
        }
    }
    // Out of 1500 probes, more than 300 must find a way, so the two searches are not agreeing only
    // on empty results.
    EXPECT_GT(found, 300) << "enough of the probes find a way";
}

}  // namespace
}  // namespace game::test
