// The renderer's construction, camera vectors and wall pass: distances, slices,
// texture sampling, fog, and rays that leave the map.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "code/raycaster/Raycaster.h"
#include "tests/raycaster/TestMap.h"

namespace raycaster::test {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

// A 12 x 9 room; walls around it and a column of wall cells at x = 4 ('X').
// The camera faces +x with a unit-length direction so distances come out exact.
struct WallRoom {
    std::shared_ptr<platform::BitmapData> wallTex = coords(16, 16, 1);
    std::shared_ptr<TestMap> map;
    std::shared_ptr<Raycaster> rc;

    explicit WallRoom(platform::Point camera, int H = 40, std::vector<std::string> rows = {
        "############",
        "#...X......#",
        "#...X......#",
        "#...X......#",
        "#...X......#",
        "#...X......#",
        "#...X......#",
        "#...X......#",
        "############",
    }) {
        map = std::make_shared<TestMap>(rows, std::map<char, TileInfo>{{'#', wall(wallTex)}, {'X', wall(wallTex)}}, camera);
        rc = std::make_shared<Raycaster>(40, H, 90.0, map);
        rc->camera.angle = 0.0;
        rc->camera.planeDistance = 1.0;
        rc->fog = false;
    }
    const platform::BitmapData& picture() const { return *rc->bitmapData(); }
    // Texel coordinates encoded in a pixel drawn from a coords() texture.
    int texX(int x, int y) const { return int((rgb(picture(), x, y) >> 8) & 0xFF); }
    int texY(int x, int y) const { return int(rgb(picture(), x, y) & 0xFF); }
    bool isWall(int x, int y) const { return (rgb(picture(), x, y) >> 16) == 1; }
};

TEST(RaycasterSetup, CameraStartsAtTheMapsOwnPointWithItsDefaults) {
    WallRoom room({1.5, 4.5});
    Raycaster rc(40, 40, 100.0, room.map);
    EXPECT_EQ(rc.camera.position, room.map->cameraPosition) << "the camera moves the map's point itself";
    EXPECT_EQ(rc.camera.radius, 0.3);
    EXPECT_EQ(rc.camera.angle, 1.0471975511965976);
    EXPECT_DOUBLE_EQ(rc.camera.planeDistance, std::cos(50 * M_PI / 180) / std::sin(50 * M_PI / 180));
    ASSERT_EQ(rc.camera.rays.size(), 40u);
    EXPECT_TRUE(std::isinf(rc.camera.rays[0].clip.x));
    EXPECT_EQ(rc.zBuffer.size(), 40u);
    EXPECT_EQ(rc.bitmapData()->width(), 40);
    EXPECT_EQ(rc.bitmapData()->height(), 40);
    EXPECT_FALSE(rc.bitmapData()->transparent());
}

TEST(RaycasterSetup, MapWithoutCameraPositionIsRefused) {
    WallRoom room({1.5, 4.5});
    room.map->cameraPosition = nullptr;
    EXPECT_THROW(Raycaster(40, 40, 90.0, room.map), std::invalid_argument);
}

TEST(RaycasterSetup, RenderWritesDirectionOfPlaneDistanceAndPlaneOfHalfWidth06) {
    WallRoom room({1.5, 4.5});
    Raycaster rc(40, 40, 100.0, room.map);
    rc.set_fov(90.0);
    rc.camera.angle = 0.0;
    rc.render();
    EXPECT_EQ(rc.camera.direction.x, 1.0000000000000002);
    EXPECT_EQ(rc.camera.direction.y, 0.0);
    EXPECT_NEAR(rc.camera.plane.x, 0.0, 1e-15);
    EXPECT_EQ(rc.camera.plane.y, 0.6);
    EXPECT_EQ(rc.get_fov(), 90.0);
}

TEST(WallPass, CentreColumnWithZeroRayYStillFindsTheWallAhead) {
    WallRoom room({1.5, 4.5});
    room.rc->render();
    ASSERT_EQ(room.rc->camera.rays[20].direction.y, 0.0) << "cameraX is exactly 0 in column W/2";
    EXPECT_DOUBLE_EQ(room.rc->zBuffer[20], 2.5);
    EXPECT_DOUBLE_EQ(room.rc->camera.rays[20].clip.x, 4.0);
    EXPECT_TRUE(room.isWall(20, 20));
    EXPECT_EQ(room.texX(20, 20), 8) << "hit at y = 4.5, the middle of the face";
}

TEST(WallPass, ARayThroughAGridCornerStepsTheYAxis) {
    // Column 3 of 4 has cameraX 0.5, so with a direction of length 0.6 its ray is
    // exactly (0.6, 0.3); from (1.0, 1.5) it meets the corner (2, 2) of cell (2, 1),
    // both grid lines equally far. Stepping y first, the ray passes below that wall
    // and leaves the map; stepping x first it would stop at the wall.
    auto tex = solid(4, 4, 0xFFFF0000);
    auto map = std::make_shared<TestMap>(std::vector<std::string>{"....", "..X.", "....", "...."},
                                         std::map<char, TileInfo>{{'X', wall(tex)}}, platform::Point{1.0, 1.5});
    Raycaster rc(4, 40, 90.0, map);
    rc.camera.angle = 0.0;
    rc.camera.planeDistance = 0.6;
    rc.render();
    ASSERT_EQ(rc.camera.rays[3].direction.x, 2 * rc.camera.rays[3].direction.y) << "fixture: an exact tie";
    EXPECT_EQ(rc.zBuffer[3], INF);
}

TEST(WallPass, FlatWallAheadHasOneDepthAndOneSliceInEveryColumn) {
    WallRoom room({1.5, 4.5});
    room.rc->render();
    for (int i = 0; i < 40; ++i) {
        EXPECT_NEAR(room.rc->zBuffer[size_t(i)], 2.5, 1e-12) << "column " << i;
        // 40 / 2.5 = 16 rows: 12 to 27.
        EXPECT_FALSE(room.isWall(i, 11)) << "column " << i;
        EXPECT_TRUE(room.isWall(i, 12)) << "column " << i;
        EXPECT_TRUE(room.isWall(i, 27)) << "column " << i;
        EXPECT_FALSE(room.isWall(i, 28)) << "column " << i;
        EXPECT_EQ(room.texY(i, 12), 0) << "column " << i;
        EXPECT_EQ(room.texY(i, 27), 15) << "column " << i;
    }
    // Column 0 meets the face at y = 4.5 - 0.6 * 2.5 = 3.0, column 39 at y = 5.925;
    // each cell of the face shows the whole texture width.
    EXPECT_EQ(room.texX(0, 20), 0);
    EXPECT_EQ(room.texX(39, 20), 14);
}

TEST(WallPass, SliceTallerThanThePictureShowsTheTexturesMiddle) {
    WallRoom room({3.5, 4.5});  // 0.5 from the face: slice of 80 rows from -20 to 60
    room.rc->render();
    EXPECT_EQ(room.texY(20, 0), 4);
    EXPECT_EQ(room.texY(20, 39), 11);
    for (int y = 0; y < 40; ++y) EXPECT_TRUE(room.isWall(20, y)) << "row " << y;
}

TEST(WallPass, SliceHeightsForDistanceAndHScale) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        platform::Point camera;
        double hScale;
        int firstRow, lastRow;  // inclusive
    };
    const std::string longRow = "#" + std::string(31, '.') + "#";
    const Case cases[] = {
        {"hScale 2 doubles the slice around the same middle", {}, {1.5, 4.5}, 2.0, 4, 35},
        // 40 / 30 = 1.33 rows: only row H/2 - 1 is covered.
        {"a very distant wall still covers one row", {std::string(33, '#'), longRow, longRow, longRow, std::string(33, '#')},
         {2.0, 2.5}, 1.0, 19, 19},
    };
    for (const Case& c : cases) {
        WallRoom room = c.rows.empty() ? WallRoom(c.camera) : WallRoom(c.camera, 40, c.rows);
        room.rc->hScale = c.hScale;
        room.rc->render();
        for (int y = 0; y < 40; ++y)
            EXPECT_EQ(room.isWall(20, y), y >= c.firstRow && y <= c.lastRow) << c.name << ", row " << y;
    }
}

TEST(WallPass, CameraInsideAWallCellSeesTheFirstWallBeyond) {
    WallRoom room({4.5, 4.5});
    room.rc->render();
    EXPECT_DOUBLE_EQ(room.rc->zBuffer[20], 6.5) << "the far wall at x = 11";
}

TEST(WallPass, FogDarkensWallsBeyondDistanceOne) {
    struct Case {
        const char* name;
        double cameraX;  // the face is at x = 4
        bool fog;
        uint32_t want;
    };
    const Case cases[] = {
        {"nearer than 1: full brightness", 3.2, true, 0x804020},
        {"at 2: channels quartered", 2.0, true, 0x201008},
        {"fog off: never darkened", 2.0, false, 0x804020},
    };
    for (const Case& c : cases) {
        WallRoom room({c.cameraX, 4.5});
        auto tex = solid(8, 8, 0xFF804020);
        for (int y = 1; y < 8; ++y) room.map->at(4, y) = wall(tex);
        room.rc->fog = c.fog;
        room.rc->render();
        EXPECT_EQ(rgb(room.picture(), 20, 20), c.want) << c.name;
    }
}

TEST(WallPass, FogColorScalesAlphaToo) {
    struct Case {
        const char* name;
        uint32_t color;
        double distance;
        uint32_t want;
    };
    const Case cases[] = {
        {"distance 2 quarters every channel", 0xFF804020, 2.0, 0x3F201008},
        {"distance 1 keeps the colour", 0xFF804020, 1.0, 0xFF804020},
        {"infinite distance gives 0", 0xFFFFFFFF, INF, 0},
        {"products past 255 keep their low 8 bits", 0x40804020, 0.5, 0x00000080},
    };
    for (const Case& c : cases) EXPECT_EQ(Raycaster::fogColor(c.color, c.distance), c.want) << c.name;
}

TEST(WallPass, RayLeavingTheMapHasInfiniteDepthAndShowsFloor) {
    // The right edge is open: rays going +x leave the map.
    WallRoom room({1.5, 2.5}, 40, {"#######", "#......", "#......", "#......", "#######"});
    room.map->defaultFloorTexture = solid(4, 4, 0xFF00FF00);
    room.rc->render();
    EXPECT_EQ(room.rc->zBuffer[20], INF);
    EXPECT_TRUE(std::isinf(room.rc->camera.rays[20].clip.x));
    EXPECT_TRUE(std::isinf(room.rc->camera.rays[20].clip.y));
    EXPECT_EQ(rgb(room.picture(), 20, 39) & 0x00FF00, 0x00E600u) << "floor fogged by 20/19";
    // Edge columns hit the side walls and keep a finite end point.
    EXPECT_TRUE(std::isfinite(room.rc->camera.rays[0].clip.x));
    EXPECT_TRUE(std::isfinite(room.rc->zBuffer[0]));
}

}  // namespace
}  // namespace raycaster::test
