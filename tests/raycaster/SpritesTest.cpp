// World sprites: the sprite list, measuring and sorting, projection sizes, the
// per-column depth test and colour 0 as the only transparent colour.
#include <gtest/gtest.h>

#include <optional>

#include "code/raycaster/Raycaster.h"
#include "tests/raycaster/TestMap.h"

namespace raycaster::test {
namespace {

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive; x1 < x0 when empty
    bool empty() const { return x1 < x0; }
};

Box boxOf(const platform::BitmapData& pic, uint32_t color) {
    Box b;
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            if (rgb(pic, x, y) == color) {
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
            }
    return b;
}

// A long open strip without images (black floor and ceiling); the camera at
// (1.0, 3.5) faces +x with a unit direction, so a sprite at x = 1 + t, y = 3.5 has
// depth t and its centre in column 20.
struct Strip {
    std::shared_ptr<TestMap> map;
    std::shared_ptr<Raycaster> rc;

    Strip() {
        map = std::make_shared<TestMap>(std::vector<std::string>(7, std::string(14, '.')), std::map<char, TileInfo>{},
                                        platform::Point{1.0, 3.5});
        rc = std::make_shared<Raycaster>(40, 40, 90.0, map);
        rc->camera.angle = 0.0;
        rc->camera.planeDistance = 1.0;
    }
    std::shared_ptr<Sprite> add(std::shared_ptr<platform::BitmapData> image, double x, double y = 3.5) {
        auto s = std::make_shared<Sprite>(std::move(image), x, y);
        rc->addSprite(s);
        return s;
    }
    const platform::BitmapData& picture() const { return *rc->bitmapData(); }
    // The depth the sprite pass works out for a point (for fixtures that need an
    // exact tie with a wall).
    double depthOf(double x, double y) const {
        const auto& c = rc->camera;
        const double invDet = 1.0 / (c.plane.x * c.direction.y - c.direction.x * c.plane.y);
        return invDet * (c.plane.x * (y - c.position->y) - c.plane.y * (x - c.position->x));
    }
};

TEST(SpriteList, AddAndRemoveKeepTheOwnerAndTheFirstOccurrence) {
    Strip strip;
    auto a = std::make_shared<Sprite>(nullptr, 2.0, 3.0);
    auto b = std::make_shared<Sprite>(nullptr, 4.0, 3.0);
    EXPECT_EQ(a->get_raycaster(), nullptr);
    EXPECT_TRUE(a->visible);
    EXPECT_FALSE(a->distance.has_value());
    strip.rc->addSprite(a);
    strip.rc->addSprite(b);
    strip.rc->addSprite(a);  // no test for duplicates
    EXPECT_EQ(a->get_raycaster(), strip.rc.get());
    ASSERT_EQ(strip.rc->sprites.size(), 3u);
    strip.rc->removeSprite(a);
    EXPECT_EQ(a->get_raycaster(), nullptr);
    ASSERT_EQ(strip.rc->sprites.size(), 2u);
    EXPECT_EQ(strip.rc->sprites[0], b);
    EXPECT_EQ(strip.rc->sprites[1], a);
    auto stranger = std::make_shared<Sprite>();
    strip.rc->removeSprite(stranger);
    EXPECT_EQ(strip.rc->sprites.size(), 2u);
}

TEST(SpriteProjection, SquareSizeFollowsDepth) {
    struct Case {
        const char* name;
        double depth;
        Box want;
    };
    const Case cases[] = {
        {"depth 1 fills the 40-pixel view", 1.0, {0, 0, 39, 39}},
        {"depth 4 is 10 x 10, rows 15 to 24", 4.0, {15, 15, 24, 24}},
        // Size 13: the first stripe and the first row sample texel -1, which reads
        // as 0 and stays empty.
        {"odd size 13 leaves its first stripe and row empty", 3.0, {14, 14, 25, 25}},
        {"behind the camera nothing is drawn", -2.0, {}},
    };
    for (const Case& c : cases) {
        Strip strip;
        auto s = strip.add(solid(8, 8, 0xFFFF0000), 1.0 + c.depth);
        strip.rc->render();
        const Box got = boxOf(strip.picture(), 0xFF0000);
        EXPECT_EQ(got.empty(), c.want.empty()) << c.name;
        if (!c.want.empty()) {
            EXPECT_EQ(got.x0, c.want.x0) << c.name;
            EXPECT_EQ(got.y0, c.want.y0) << c.name;
            EXPECT_EQ(got.x1, c.want.x1) << c.name;
            EXPECT_EQ(got.y1, c.want.y1) << c.name;
        }
        EXPECT_EQ(s->screenX, 20) << c.name << ": screenX is written whether drawn or not";
        EXPECT_DOUBLE_EQ(*s->distance, c.depth * c.depth) << c.name << ": squared distance";
    }
}

TEST(SpriteProjection, TextureFillsTheSquareFromItsTopLeftCorner) {
    Strip strip;
    strip.add(coords(4, 4, 7), 1.0 + 4.0);  // 10 x 10 at (15, 15)
    strip.rc->render();
    const auto& pic = strip.picture();
    EXPECT_EQ(rgb(pic, 15, 15), 0x070000u);
    EXPECT_EQ(rgb(pic, 24, 15), 0x070300u);
    EXPECT_EQ(rgb(pic, 15, 24), 0x070003u);
    EXPECT_EQ(rgb(pic, 17, 20), 0x070002u) << "texel column floor(2 * 4 / 10) = 0, row floor(5 * 4 / 10) = 2";
}

TEST(SpriteProjection, OnlyColourZeroIsTransparent) {
    Strip strip;
    // Texel columns: 0, fully transparent green, half transparent red, opaque blue.
    auto image = std::make_shared<platform::BitmapData>(4, 1, true, 0);
    image->setPixel32(1, 0, 0x0000FF00);
    image->setPixel32(2, 0, 0x80FF0000);
    image->setPixel32(3, 0, 0xFF0000FF);
    strip.map->defaultFloorTexture = solid(2, 2, 0xFF808080);  // something to show through
    strip.add(image, 1.0 + 4.0);  // 10 x 10 at (15, 15): 2.5 columns per texel
    strip.rc->render();
    const auto& pic = strip.picture();
    EXPECT_EQ(rgb(pic, 16, 24), Raycaster::fogColor(0xFF808080, 20.0 / 4) & 0xFFFFFFu) << "colour 0 leaves the floor";
    EXPECT_EQ(pic.getPixel32(18, 24), 0xFF00FF00u) << "written as it is, alpha or not";
    EXPECT_EQ(pic.getPixel32(21, 24), 0xFFFF0000u) << "no blending";
    EXPECT_EQ(pic.getPixel32(23, 24), 0xFF0000FFu);
}

TEST(SpriteProjection, NearerSpriteIsDrawnOverTheFartherAndColourZeroShowsThrough) {
    Strip strip;
    // The near one's left column is colour 0, its right column red.
    auto nearImage = std::make_shared<platform::BitmapData>(2, 1, true, 0);
    nearImage->setPixel32(1, 0, 0xFFFF0000);
    auto nearSprite = strip.add(nearImage, 1.0 + 2.0);        // 20 x 20, columns 10 to 29
    auto farSprite = strip.add(solid(4, 4, 0xFF0000FF), 1.0 + 4.0);  // columns 15 to 24
    strip.rc->render();
    ASSERT_EQ(strip.rc->sprites.size(), 2u);
    EXPECT_EQ(strip.rc->sprites[0], farSprite) << "sorted far to near";
    for (int x = 10; x < 30; ++x) {
        uint32_t want = x >= 20 ? 0xFF0000u : (x >= 15 ? 0x0000FFu : 0u);
        EXPECT_EQ(rgb(strip.picture(), x, 20), want) << "column " << x;
    }
}

TEST(SpriteProjection, WallsAsNearOrNearerHideTheSprite) {
    struct Case {
        const char* name;
        int wallColumn;  // wall cells at this x across the strip
        bool visible;
    };
    const Case cases[] = {
        {"wall at 1, sprite at 2", 2, false},
        {"wall exactly at the sprite's depth", 3, false},
        {"wall behind the sprite", 4, true},
    };
    for (const Case& c : cases) {
        Strip strip;
        auto wallTex = solid(4, 4, 0xFF00FF00);
        for (int y = 0; y < 7; ++y) strip.map->at(c.wallColumn, y) = wall(wallTex);
        strip.add(solid(4, 4, 0xFFFF0000), 3.0);  // depth 2
        strip.rc->fog = false;
        strip.rc->render();
        if (c.wallColumn == 3) {
            ASSERT_EQ(strip.depthOf(3.0, 3.5), strip.rc->zBuffer[20]) << "fixture: an exact tie";
        }
        EXPECT_EQ(!boxOf(strip.picture(), 0xFF0000).empty(), c.visible) << c.name;
    }
}

TEST(SpriteMeasure, InvisibleSpritesKeepTheirLastValuesAndAreNotDrawn) {
    Strip strip;
    auto never = strip.add(solid(4, 4, 0xFFFF0000), 5.0);
    never->visible = false;
    auto hidden = strip.add(solid(4, 4, 0xFF00FF00), 5.0, 3.0);
    auto noImage = strip.add(nullptr, 3.0);
    strip.rc->render();
    EXPECT_FALSE(never->distance.has_value());
    EXPECT_EQ(never->screenX, 0);
    EXPECT_TRUE(boxOf(strip.picture(), 0xFF0000).empty());
    EXPECT_DOUBLE_EQ(*noImage->distance, 4.0) << "measured though it has no image";
    EXPECT_EQ(noImage->screenX, 20);

    const double lastDistance = *hidden->distance;
    const int lastScreenX = hidden->screenX;
    hidden->visible = false;
    hidden->x = 9.0;
    strip.rc->render();
    EXPECT_EQ(*hidden->distance, lastDistance);
    EXPECT_EQ(hidden->screenX, lastScreenX);
    EXPECT_TRUE(boxOf(strip.picture(), 0x00FF00).empty());
}

TEST(SpriteMeasure, ListIsSortedFarToNearInPlaceAfterRender) {
    Strip strip;
    const double xs[] = {4.0, 9.0, 2.0, 12.0, 6.0};
    for (double x : xs) strip.add(nullptr, x);
    strip.rc->render();
    const auto& list = strip.rc->sprites;
    ASSERT_EQ(list.size(), 5u);
    const double want[] = {12.0, 9.0, 6.0, 4.0, 2.0};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(list[i]->x, want[i]) << "entry " << i;
    // The camera walks past: the order follows at the next frame.
    strip.rc->camera.position->x = 13.0;
    strip.rc->render();
    EXPECT_EQ(list[0]->x, 2.0);
    EXPECT_EQ(list[4]->x, 12.0);
}

}  // namespace
}  // namespace raycaster::test
