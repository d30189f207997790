// The menu background's walk over small mazes: straight on without a draw while it
// can, otherwise a random open neighbour in the fixed order (the cell just left
// included), a turn of one second before each change of direction and a move of one
// second per cell, the 270-degree turn from -x to -y, and "Dead end" for a walled
// start.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "code/menu/BgMaze.h"
#include "platform/Lib.h"

using menu::BgMaze;
using menu::MenuCameraMoveState;

namespace {

constexpr double PI = 3.141592653589793;
// Exact in binary, so four steps make one second.
constexpr double DT = 0.25;

// A map from rows of '#' (blocking) and '.' (open): rows[y][x].
std::shared_ptr<game::GameMap> maze(const std::vector<std::string>& rows) {
    std::string tiles;
    for (size_t x = 0; x < rows[0].size(); ++x) {
        tiles += x ? ",[" : "[";
        for (size_t y = 0; y < rows.size(); ++y) {
            tiles += y ? "," : "";
            tiles += rows[y][x] == '#' ? R"({"collision": 1})" : R"({"collision": 0})";
        }
        tiles += "]";
    }
    return game::GameMap::fromJson(R"({"mapWidth": )" + std::to_string(rows[0].size()) + R"(, "mapHeight": )" +
                                       std::to_string(rows.size()) + R"(, "tiles": [)" + tiles + R"(], "mobs": []})",
                                   "maze.json");
}

// Stands the camera at a cell's centre, as the walk leaves it there, and picks.
void pickFrom(BgMaze& bg, int x, int y, double angle, std::optional<int> dx, std::optional<int> dy) {
    *bg.rc->camera.position = {x + 0.5, y + 0.5};
    bg.rc->camera.angle = angle;
    bg.dx = dx;
    bg.dy = dy;
    bg.chooseNextCell();
}

struct Cell {
    int x, y;
    bool operator==(const Cell&) const = default;
};

}  // namespace

TEST(BgMaze, StartsAtCellOneOneFacingPlusXWhateverTheLevelSays) {
    auto map = maze({"#####", "#...#", "#####"});
    map->cameraPosition = std::make_shared<platform::Point>(3.5, 1.5);
    BgMaze bg(map);
    EXPECT_EQ(map->cameraPosition, bg.rc->camera.position) << "the camera moves the map's start point";
    EXPECT_EQ(1, bg.fromCellX);
    EXPECT_EQ(1, bg.fromCellY);
    EXPECT_EQ(0.0, bg.rc->camera.angle);
    EXPECT_DOUBLE_EQ(0.3, bg.rc->alpha());
    EXPECT_EQ(32, bg.rc->screenWidth);
    EXPECT_EQ(32, bg.rc->screenHeight);
    EXPECT_DOUBLE_EQ(90.0, bg.rc->get_fov());
    ASSERT_EQ(1, bg.numChildren());
    EXPECT_EQ(bg.rc, bg.getChildAt(0));
}

TEST(BgMaze, FirstStepIntoTwoOneMovesAtOnceAndAnyOtherTurnsFirst) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Cell to;
        MenuCameraMoveState state;
        double toAngle;
    };
    const Case cases[] = {
        {"to (2, 1)", {"####", "#..#", "####"}, {2, 1}, MenuCameraMoveState::MOVE, 0.0},
        {"to (1, 2)", {"###", "#.#", "#.#", "###"}, {1, 2}, MenuCameraMoveState::ROTATE, PI / 2},
        {"to (1, 0)", {"#.#", "#.#", "###"}, {1, 0}, MenuCameraMoveState::ROTATE, -PI / 2},
        {"to (0, 1)", {"###", "..#", "###"}, {0, 1}, MenuCameraMoveState::ROTATE, PI},
    };
    for (const Case& c : cases) {
        BgMaze bg(maze(c.rows));
        EXPECT_EQ(c.to, (Cell{bg.toCellX, bg.toCellY})) << c.name;
        EXPECT_EQ(c.state, bg.state) << c.name;
        EXPECT_DOUBLE_EQ(c.toAngle, bg.toAngle) << c.name;
        EXPECT_EQ(0.0, bg.moveTime) << c.name;
    }
}

TEST(BgMaze, AWalledStartIsADeadEnd) {
    // Walled in, and a map too small to have a cell (1, 1) at all.
    for (const auto& rows : {std::vector<std::string>{"###", "#.#", "###"},
                             std::vector<std::string>{"."}}) {
        try {
            BgMaze bg(maze(rows));
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ("Dead end", e.what());
        }
    }
}

TEST(BgMaze, GoesStraightOnWithoutADrawAndOtherwiseDrawsAmongTheOpenNeighbours) {
    // Each case stands at a cell having come by (dx, dy); the candidates are the open
    // neighbours in the order -x, +x, +y, -y, the cell just left among them.
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Cell at;
        int dx, dy;
        std::optional<Cell> straight;  // taken without a draw
        std::vector<Cell> candidates;  // otherwise, drawn among
    };
    const std::vector<std::string> room = {"#####", "#...#", "#...#", "#...#", "#####"};
    const std::vector<std::string> tee = {"#####", "#...#", "##.##", "#####"};
    const Case cases[] = {
        {"corridor", {"######", "#....#", "######"}, {2, 1}, 1, 0, Cell{3, 1}, {}},
        {"junction reached straight on", room, {2, 2}, 1, 0, Cell{3, 2}, {}},
        {"junction reached going -y", room, {2, 2}, 0, -1, Cell{2, 1}, {}},
        {"corner", {"####", "#..#", "##.#", "####"}, {2, 1}, 1, 0, std::nullopt, {{1, 1}, {2, 2}}},
        {"dead end", {"#####", "#...#", "#####"}, {3, 1}, 1, 0, std::nullopt, {{2, 1}}},
        {"wall ahead at a T", tee, {2, 1}, 0, -1, std::nullopt, {{1, 1}, {3, 1}, {2, 2}}},
        {"T passed along its top", tee, {2, 1}, 1, 0, Cell{3, 1}, {}},
    };
    for (const Case& c : cases) {
        auto map = maze(c.rows);
        // Every seed makes its own draw; a few show that the pick follows it.
        for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
            auto bg = std::make_unique<BgMaze>(map);
            platform::Lib::seedRandom(seed);
            const double draw = platform::Lib::random();
            platform::Lib::seedRandom(seed);
            pickFrom(*bg, c.at.x, c.at.y, std::atan2(double(c.dy), double(c.dx)), c.dx, c.dy);
            Cell want = c.straight ? *c.straight
                                   : c.candidates[size_t(std::floor(double(c.candidates.size()) * draw))];
            EXPECT_EQ(want, (Cell{bg->toCellX, bg->toCellY})) << c.name << ", seed " << seed;
            EXPECT_EQ(c.at, (Cell{bg->fromCellX, bg->fromCellY})) << c.name;
            EXPECT_EQ(want.x - c.at.x, bg->dx) << c.name;
            EXPECT_EQ(want.y - c.at.y, bg->dy) << c.name;
            if (c.straight) {
                EXPECT_EQ(platform::Lib::random(), draw) << c.name << ": straight on draws nothing";
                EXPECT_EQ(MenuCameraMoveState::MOVE, bg->state) << c.name;
            }
        }
    }
}

TEST(BgMaze, TurnsInOneSecondThenMovesOneCellASecond) {
    // After each update of 0.25 s: the camera angle and position. A phase ends on the
    // first update that finds its second used up, and the next starts with that
    // update's time counted.
    struct Pose {
        double angle, x, y;
    };
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        // From the walk's own start when absent; otherwise stood at this cell, facing
        // angle, with no last step.
        std::optional<Cell> at;
        double angle;
        std::vector<Pose> poses;
    };
    const double Q = PI / 8;
    const Case cases[] = {
        {"corridor: no turn, a cell a second", {"######", "#....#", "######"}, std::nullopt, 0,
         {{0, 1.5, 1.5}, {0, 1.75, 1.5}, {0, 2.0, 1.5}, {0, 2.25, 1.5}, {0, 2.5, 1.5},
          {0, 2.75, 1.5}, {0, 3.0, 1.5}, {0, 3.25, 1.5}, {0, 3.5, 1.5}}},
        {"corner: a turn of a second, then the move", {"###", "#.#", "#.#", "#.#", "###"}, std::nullopt, 0,
         {{0, 1.5, 1.5}, {Q, 1.5, 1.5}, {2 * Q, 1.5, 1.5}, {3 * Q, 1.5, 1.5}, {4 * Q, 1.5, 1.5},
          {4 * Q, 1.5, 1.75}, {4 * Q, 1.5, 2.0}, {4 * Q, 1.5, 2.25}, {4 * Q, 1.5, 2.5}, {4 * Q, 1.5, 2.75}}},
        {"dead end: 180 degrees, then back", {"######", "#....#", "######"}, Cell{4, 1}, 0,
         {{0, 4.5, 1.5}, {2 * Q, 4.5, 1.5}, {4 * Q, 4.5, 1.5}, {6 * Q, 4.5, 1.5}, {PI, 4.5, 1.5},
          {PI, 4.25, 1.5}, {PI, 4.0, 1.5}}},
        {"-x to -y: 270 degrees through +y and +x", {"#####", "#..##", "##.##", "#####"}, Cell{2, 2}, PI,
         {{PI, 2.5, 2.5}, {PI - 3 * Q, 2.5, 2.5}, {PI / 4, 2.5, 2.5}, {-Q, 2.5, 2.5}, {-PI / 2, 2.5, 2.5},
          {-PI / 2, 2.5, 2.25}}},
    };
    for (const Case& c : cases) {
        BgMaze bg(maze(c.rows));
        if (c.at) pickFrom(bg, c.at->x, c.at->y, c.angle, std::nullopt, std::nullopt);
        for (size_t i = 0; i < c.poses.size(); ++i) {
            bg.update(DT);
            const Pose& want = c.poses[i];
            EXPECT_NEAR(want.angle, bg.rc->camera.angle, 1e-12) << c.name << ", update " << i + 1;
            EXPECT_DOUBLE_EQ(want.x, bg.rc->camera.position->x) << c.name << ", update " << i + 1;
            EXPECT_DOUBLE_EQ(want.y, bg.rc->camera.position->y) << c.name << ", update " << i + 1;
        }
    }
}
