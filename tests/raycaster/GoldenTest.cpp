// One frame of a small textured scene, compared pixel for pixel with a checked-in
// picture: walls of two kinds, floor and ceiling with a fallback outside the map, a
// gap in the outer wall through which rays leave the map, and sprites in front of,
// behind and beyond the walls. Set QX_UPDATE_GOLDEN=1 to write the picture anew
// (then look at it before checking it in).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "code/raycaster/Raycaster.h"
#include "tests/raycaster/TestMap.h"
#include "tests/support/Pixels.h"

namespace raycaster::test {
namespace {

std::shared_ptr<platform::BitmapData> bricks() {
    auto image = std::make_shared<platform::BitmapData>(16, 16, true, 0xFFB04A30);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool mortar = y % 4 == 3 || (x + (y / 4 % 2) * 4) % 8 == 7;
            if (mortar) image->setPixel32(x, y, 0xFFD8D0C0);
        }
    return image;
}

std::shared_ptr<platform::BitmapData> checker(int size, int cell, uint32_t a, uint32_t b) {
    auto image = std::make_shared<platform::BitmapData>(size, size, true, a);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if ((x / cell + y / cell) % 2) image->setPixel32(x, y, b);
    return image;
}

// A ring with a transparent (colour 0) middle and corners.
std::shared_ptr<platform::BitmapData> ring() {
    auto image = std::make_shared<platform::BitmapData>(8, 8, true, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const double dx = x - 3.5, dy = y - 3.5, r2 = dx * dx + dy * dy;
            if (r2 <= 14.0 && r2 >= 4.0) image->setPixel32(x, y, 0xFFFFD020);
        }
    return image;
}

TEST(GoldenPicture, SmallSceneMatchesTheCheckedInPicture) {
    auto wallTex = bricks();
    auto pillarTex = checker(8, 2, 0xFF3050C0, 0xFF80A0F0);
    auto floorTex = checker(16, 4, 0xFF707070, 0xFF505050);
    auto ceilTex = checker(8, 4, 0xFF303848, 0xFF404858);
    TileInfo open{nullptr, floorTex.get(), ceilTex.get(), false};
    auto map = std::make_shared<TestMap>(std::vector<std::string>{
                                             "########",
                                             "#......#",
                                             "#....B.#",
                                             "#.......",
                                             "#.......",
                                             "#......#",
                                             "########",
                                         },
                                         std::map<char, TileInfo>{{'#', wall(wallTex)}, {'B', wall(pillarTex)}, {'.', open}},
                                         platform::Point{3.1, 3.6});
    map->defaultFloorTexture = checker(4, 2, 0xFF306030, 0xFF408040);
    Raycaster rc(40, 40, 100.0, map);
    rc.camera.angle = 0.1;
    rc.addSprite(std::make_shared<Sprite>(ring(), 5.6, 4.5));                               // in front
    rc.addSprite(std::make_shared<Sprite>(checker(8, 1, 0xFFE0E0E0, 0), 6.3, 3.0));  // partly behind the pillar
    rc.addSprite(std::make_shared<Sprite>(solid(4, 4, 0xFFFF40FF), 9.5, 3.7));        // beyond the gap
    rc.render();

    int leaving = 0;
    for (double depth : rc.zBuffer) leaving += std::isinf(depth) ? 1 : 0;
    ASSERT_GT(leaving, 0) << "the scene must have rays that leave the map";

    const std::string path = std::string(QX_GOLDEN_DIR) + "/scene40.png";
    if (const char* update = std::getenv("QX_UPDATE_GOLDEN"); update && *update == '1') support::writePng(path, *rc.bitmapData());
    auto want = support::readPng(path);
    ASSERT_TRUE(want) << "missing golden picture " << path;
    ASSERT_EQ(want->width(), 40);
    ASSERT_EQ(want->height(), 40);
    int differing = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const uint32_t got = rc.bitmapData()->getPixel32(x, y), expected = want->getPixel32(x, y);
            if (got != expected && ++differing <= 10)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): got " << std::hex << got << ", want " << expected;
        }
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace raycaster::test
