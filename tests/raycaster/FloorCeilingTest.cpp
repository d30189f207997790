// Floor and ceiling pass: mirrored writes, the black middle rows, fog by row
// distance whatever the fog flag says, and texel wrapping.
#include <gtest/gtest.h>

#include "code/raycaster/Raycaster.h"
#include "tests/raycaster/TestMap.h"

namespace raycaster::test {
namespace {

// An open 6 x 6 map without walls: every ray leaves it, so nothing covers the
// floor and ceiling.
std::shared_ptr<TestMap> openMap(platform::Point camera) {
    return std::make_shared<TestMap>(std::vector<std::string>(6, "......"), std::map<char, TileInfo>{}, camera);
}

TEST(FloorCeiling, MiddleRowsAreBlackWhereNoWallCoversThem) {
    struct Case {
        int H;
        int blackA, blackB;
    };
    const Case cases[] = {{32, 15, 16}, {40, 19, 20}};
    auto bright = solid(16, 16, 0xFFFFFFFF);
    for (const Case& c : cases) {
        auto map = openMap({3.2, 2.7});
        map->defaultFloorTexture = bright;
        map->defaultCeilTexture = bright;
        Raycaster rc(c.H, c.H, 100.0, map);
        rc.render();
        const auto& pic = *rc.bitmapData();
        for (int x = 0; x < c.H; ++x) {
            EXPECT_EQ(rgb(pic, x, c.blackA), 0u) << "H " << c.H << ", column " << x;
            EXPECT_EQ(rgb(pic, x, c.blackB), 0u) << "H " << c.H << ", column " << x;
            EXPECT_NE(rgb(pic, x, c.H - 1), 0u) << "H " << c.H << ", column " << x;
            EXPECT_NE(rgb(pic, x, 0), 0u) << "H " << c.H << ", column " << x;
        }
    }
}

TEST(FloorCeiling, LastWriteOfEachRowWinsAndIsFoggedByRowDistance) {
    struct Case {
        const char* name;
        bool withFloor;
        uint32_t top, bottom;
    };
    // Bottom row: distance 20/19, so channels x 0.9025. The top row mirrors it.
    // Without a floor image the bottom row keeps the ceiling texel that the top
    // row's pass wrote there, at that row's distance -1: unfogged.
    const Case cases[] = {
        {"floor and ceiling", true, 0x3973AD, 0x737373},
        {"no floor image anywhere", false, 0x3973AD, 0x4080C0},
    };
    for (const Case& c : cases) {
        auto map = openMap({3.5, 3.5});
        map->defaultCeilTexture = solid(8, 8, 0xFF4080C0);
        if (c.withFloor) map->defaultFloorTexture = solid(8, 8, 0xFF808080);
        Raycaster rc(40, 40, 100.0, map);
        rc.render();
        for (int x = 0; x < 40; ++x) {
            EXPECT_EQ(rgb(*rc.bitmapData(), x, 0), c.top) << c.name << ", column " << x;
            EXPECT_EQ(rgb(*rc.bitmapData(), x, 39), c.bottom) << c.name << ", column " << x;
        }
    }
}

TEST(FloorCeiling, TileImagesWinOverTheDefaults) {
    auto map = openMap({3.5, 3.5});
    map->defaultFloorTexture = solid(8, 8, 0xFF808080);
    auto own = solid(8, 8, 0xFF008000);
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 6; ++y) map->at(x, y).floorTexture = own.get();
    Raycaster rc(40, 40, 100.0, map);
    rc.render();
    EXPECT_EQ(rgb(*rc.bitmapData(), 20, 39), 0x007300u);
}

TEST(FloorCeiling, FogFlagDoesNotChangeTheFloor) {
    auto map = openMap({2.3, 3.1});
    map->defaultFloorTexture = coords(16, 16, 0xAA);
    map->defaultCeilTexture = coords(16, 16, 0x55);
    Raycaster fogged(40, 40, 100.0, map);
    Raycaster clear(40, 40, 100.0, map);
    clear.fog = false;
    fogged.render();
    clear.render();
    EXPECT_TRUE(std::equal(fogged.bitmapData()->pixels().begin(), fogged.bitmapData()->pixels().end(),
                           clear.bitmapData()->pixels().begin()));
}

TEST(FloorCeiling, TexelsWrapForPointsLeftOfAndAboveCellZero) {
    // Facing away from the map over its top-left corner: the floor points have
    // negative coordinates (cell 0 by truncation, negative fractions), and the
    // default image still gives a texel for every one of them.
    auto map = openMap({0.5, 0.5});
    map->defaultFloorTexture = solid(16, 16, 0xFFFFFFFF);
    Raycaster rc(40, 40, 100.0, map);
    rc.camera.angle = -2.356194490192345;  // toward -x, -y
    rc.render();
    // Rows 22 and below are near enough for the fog to leave some light.
    for (int y = 22; y < 40; ++y)
        for (int x = 0; x < 40; ++x) EXPECT_NE(rgb(*rc.bitmapData(), x, y), 0u) << "pixel " << x << ", " << y;
}

}  // namespace
}  // namespace raycaster::test
