// Camera collision: side pushes, corner pushes, the map border, and points where
// the push has no direction or no cell.
#include <gtest/gtest.h>

#include <cmath>

#include "code/raycaster/Raycaster.h"
#include "tests/raycaster/TestMap.h"

namespace raycaster::test {
namespace {

// Each case sets a point and a radius on a map where '#' blocks, and gives the position the
// collision should leave the point at.
struct Case {
    const char* name;
    std::vector<std::string> rows;  // '#' blocks
    double x, y, radius;
    double wantX, wantY;
};

// Each case gets a fresh map, where '#' blocks without a wall image. The returned position must be
// near the wanted one, dx and dy must be exactly the correction, and the result must be finite.
void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        auto map = std::make_shared<TestMap>(c.rows, std::map<char, TileInfo>{{'#', blockingNoWall()}},
                                             platform::Point{1.5, 1.5});
        Raycaster rc(4, 4, 90.0, map);
        const CollisionResult r = rc.collision(c.x, c.y, c.radius);
        EXPECT_NEAR(r.nx, c.wantX, 1e-9) << c.name;
        EXPECT_NEAR(r.ny, c.wantY, 1e-9) << c.name;
        // dx and dy are the new position minus the old one, so callers may use either.
        EXPECT_DOUBLE_EQ(r.dx, r.nx - c.x) << c.name;
        EXPECT_DOUBLE_EQ(r.dy, r.ny - c.y) << c.name;
        EXPECT_TRUE(std::isfinite(r.nx) && std::isfinite(r.ny)) << c.name;
    }
}

const std::vector<std::string> CORRIDOR = {".....", ".#.#.", ".#.#.", ".#.#.", "....."};  // open column x = 2
const std::vector<std::string> OPEN = {".....", ".....", ".....", ".....", "....."};
// Only the diagonal cell (3, 3) blocks around cell (2, 2).
const std::vector<std::string> DIAGONAL = {".....", ".....", ".....", "...#.", "....."};
// Only the diagonal cell (1, 1) blocks around cell (2, 2).
const std::vector<std::string> TOP_LEFT = {".....", ".#...", ".....", ".....", "....."};

TEST(Collision, SidesAndCorners) {
    // In the corridor the wall cells end at x 2 and start at x 3, so a 0.3 radius holds the point
    // between 2.3 and 2.7. The diagonal corner is (3, 3). At 0.1 × √2 from it, the point is pushed
    // along the diagonal to 0.3 away. The map border also pushes: 5 - 0.3 is 4.7.
    runCases({
        {"corridor: held at cx + 0.3 on the left", CORRIDOR, 2.1, 2.5, 0.3, 2.3, 2.5},
        {"corridor: held at cx + 0.7 on the right", CORRIDOR, 2.9, 2.5, 0.3, 2.7, 2.5},
        {"corridor: a point between stays", CORRIDOR, 2.5, 2.5, 0.3, 2.5, 2.5},
        {"diagonal only: pushed along the diagonal", DIAGONAL, 2.9, 2.9, 0.3, 3.0 - 0.3 / std::sqrt(2.0),
         3.0 - 0.3 / std::sqrt(2.0)},
        {"exactly r from a corner: not moved", TOP_LEFT, 2.25, 2.0, 0.25, 2.25, 2.0},
        {"just inside r of a corner: moved out", TOP_LEFT, 2.125, 2.0, 0.25, 2.25, 2.0},
        {"on the corner itself: no direction, unchanged", TOP_LEFT, 2.0, 2.0, 0.3, 2.0, 2.0},
        {"free point unchanged", OPEN, 2.4, 2.6, 0.3, 2.4, 2.6},
        {"cell (0, 0): 0.3 from both border lines", OPEN, 0.1, 0.1, 0.3, 0.3, 0.3},
        {"last cell: 0.3 from the right and bottom border", OPEN, 4.95, 4.9, 0.3, 4.7, 4.7},
        {"slightly left of the map counts as cell 0", OPEN, -0.5, 2.5, 0.3, 0.3, 2.5},
    });
}

// No tiles are defined. A point beyond the five columns, or with a NaN coordinate, has no cell and
// comes back as given.
TEST(Collision, PointsWithoutACellAreReturnedUnchanged) {
    auto map = std::make_shared<TestMap>(OPEN, std::map<char, TileInfo>{}, platform::Point{1.5, 1.5});
    Raycaster rc(4, 4, 90.0, map);
    const CollisionResult outside = rc.collision(7.5, 2.5, 0.3);
    EXPECT_EQ(outside.nx, 7.5);
    EXPECT_EQ(outside.dx, 0.0);
    const CollisionResult nan = rc.collision(NAN, 2.5, 0.3);
    EXPECT_TRUE(std::isnan(nan.nx));
    EXPECT_EQ(nan.ny, 2.5);
}

TEST(Collision, PushFromALeftWallReportsTheCorrection) {
    auto map = std::make_shared<TestMap>(CORRIDOR, std::map<char, TileInfo>{{'#', blockingNoWall()}},
                                         platform::Point{2.1, 2.5});
    Raycaster rc(4, 4, 90.0, map);
    const CollisionResult r = rc.collision(2.1, 2.5, 0.3);
    // The correction from 2.1 to 2.3 held by the left wall is 0.2, with nothing on y.
    EXPECT_NEAR(r.dx, 0.2, 1e-12);
    EXPECT_EQ(r.dy, 0.0);
}

TEST(Collision, WallsThatDoNotBlockAreWalkedThrough) {
    // A wall image without the collision flag does not push; a flag without an image does.
    auto tex = solid(2, 2, 0xFFFFFFFF);
    auto map = std::make_shared<TestMap>(std::vector<std::string>{".....", ".....", ".W.B.", ".....", "....."},
                                         std::map<char, TileInfo>{{'W', {tex.get(), nullptr, nullptr, false}},
                                                                  {'B', blockingNoWall()}},
                                         platform::Point{2.05, 2.5});
    Raycaster rc(4, 4, 90.0, map);
    // 2.05 is within 0.3 of W's edge at x 2, yet it stays. 2.95 is pushed off B's edge at x 3 to
    // 2.7.
    EXPECT_EQ(rc.collision(2.05, 2.5, 0.3).nx, 2.05);
    EXPECT_NEAR(rc.collision(2.95, 2.5, 0.3).nx, 2.7, 1e-12);
}

TEST(Collision, CameraCollisionMovesTheMapsOwnPoint) {
    auto map = std::make_shared<TestMap>(CORRIDOR, std::map<char, TileInfo>{{'#', blockingNoWall()}},
                                         platform::Point{2.1, 2.5});
    Raycaster rc(4, 4, 90.0, map);
    // The map's own camera point is read and written in place: 2.1 becomes 2.3, and y stays.
    rc.cameraCollision();
    EXPECT_NEAR(map->cameraPosition->x, 2.3, 1e-12);
    EXPECT_EQ(map->cameraPosition->y, 2.5);
}

}  // namespace
}  // namespace raycaster::test
