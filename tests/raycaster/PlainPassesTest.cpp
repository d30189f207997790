// The renderer's floor, ceiling and wall passes give exactly the picture, distances
// and rays of the plain passes (tests/raycaster/PlainPasses.h) on random views of a
// map that has every kind of cell: textures of odd and power-of-two sizes, an empty
// one, cells without images, cells the map has no record for, and views from inside,
// from outside and from very far away.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "code/raycaster/Raycaster.h"
#include "tests/raycaster/PlainPasses.h"
#include "tests/raycaster/TestMap.h"

namespace raycaster::test {
namespace {

// A TestMap whose cells in the holes have no record (as a level with short columns).
class HoledMap : public TestMap {
public:
    using TestMap::TestMap;
    std::vector<std::pair<int, int>> holes;
    std::optional<TileInfo> getTile(int32_t x, int32_t y) const override {
        for (auto [hx, hy] : holes)
            if (hx == x && hy == y) return std::nullopt;
        return TestMap::getTile(x, y);
    }
};

struct Scene {
    std::vector<std::shared_ptr<platform::BitmapData>> images{
        coords(16, 16, 1), coords(8, 8, 2), coords(5, 3, 3), coords(1, 1, 4),
        coords(16, 16, 5), coords(4, 4, 6), std::make_shared<platform::BitmapData>(0, 0, true, 0)};
    std::shared_ptr<HoledMap> map;

    Scene() {
        auto img = [this](int i) { return images[size_t(i)].get(); };
        map = std::make_shared<HoledMap>(
            std::vector<std::string>{
                "##########",
                "#..a...Bb#",
                "#.cc..d..#",
                "#..E.....#",
                "#.a..n...#",
                "#...e....#",
                "#.Z...cc.#",
                "#......#..",
                "###.######",
            },
            std::map<char, TileInfo>{
                {'#', wall(images[0])},
                {'B', wall(images[2])},   // 5 x 3
                {'E', wall(images[6])},   // empty image
                {'Z', blockingNoWall()},
                {'.', TileInfo{nullptr, img(4), img(1), false}},
                {'a', TileInfo{nullptr, img(2), img(3), false}},   // odd and 1 x 1
                {'b', TileInfo{nullptr, nullptr, img(5), false}},  // floor from the default
                {'c', TileInfo{nullptr, nullptr, nullptr, false}}, // both from the defaults
                {'d', TileInfo{nullptr, img(6), nullptr, false}},  // empty floor image
                {'e', TileInfo{img(3), img(4), img(1), false}},    // a wall that does not block
                {'n', TileInfo{}},
            },
            platform::Point{3.5, 3.5});
        map->holes = {{5, 2}, {8, 6}};
    }
};

struct View {
    double x, y, angle, fov;
    int W, H;
    bool fog;
    double hScale;
    bool floorDefault, ceilDefault;
    std::string describe() const {
        std::ostringstream o;
        o.precision(17);
        o << "at (" << x << ", " << y << ") angle " << angle << " fov " << fov << ", " << W << " x " << H
          << (fog ? ", fog" : "") << ", hScale " << hScale << (floorDefault ? ", floor default" : "")
          << (ceilDefault ? ", ceiling default" : "");
        return o.str();
    }
};

// The first difference between the renderer and the plain passes, or "".
std::string compare(Scene& scene, const View& v) {
    auto& map = *scene.map;
    map.defaultFloorTexture = v.floorDefault ? scene.images[5] : nullptr;
    map.defaultCeilTexture = v.ceilDefault ? scene.images[1] : nullptr;
    *map.cameraPosition = {v.x, v.y};
    Raycaster rc(v.W, v.H, v.fov, scene.map);
    rc.camera.angle = v.angle;
    rc.fog = v.fog;
    rc.hScale = v.hScale;
    rc.render();
    const PlainFrame want = plainFrame(map, PlainView{v.W, v.H, {v.x, v.y}, rc.camera.direction, rc.camera.plane, v.fog, v.hScale});
    const auto& got = rc.bitmapData()->pixels();
    for (size_t i = 0; i < want.pixels.size(); ++i) {
        if (got[i] != want.pixels[i]) {
            std::ostringstream o;
            o << std::hex << "pixel (" << std::dec << i % size_t(v.W) << ", " << i / size_t(v.W) << "): 0x" << std::hex
              << got[i] << ", plainly 0x" << want.pixels[i];
            return o.str();
        }
    }
    auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    for (size_t i = 0; i < size_t(v.W); ++i) {
        const Ray& ray = rc.camera.rays[i];
        if (!same(rc.zBuffer[i], want.zBuffer[i])) return "zBuffer of column " + std::to_string(i);
        if (!same(ray.direction.x, want.rayDirections[i].x) || !same(ray.direction.y, want.rayDirections[i].y))
            return "ray direction of column " + std::to_string(i);
        if (!same(ray.clip.x, want.rayClips[i].x) || !same(ray.clip.y, want.rayClips[i].y))
            return "ray clip of column " + std::to_string(i);
    }
    return "";
}

TEST(PlainPasses, ChosenViewsMatch) {
    Scene scene;
    const View views[] = {
        {3.5, 3.5, 0.3, 100, 40, 40, true, 1.0, true, true},
        {1.2, 7.8, -2.2, 100, 40, 40, true, 1.0, false, false},     // no defaults: upper rows cast too
        {2.5, 2.5, 1.0, 100, 40, 40, true, 1.0, true, false},       // among the default-only cells
        {4.1, 4.1, 0.0, 90, 33, 21, false, 1.7, true, true},        // odd sizes, tall walls
        {5.5, 5.5, 3.14159, 60, 1, 1, true, 1.0, true, true},       // one pixel
        {9.6, 7.5, 0.0, 100, 40, 41, true, 1.0, true, true},        // looking out of the gap, odd height
        {-3.0, -2.0, 0.7, 100, 40, 40, true, 1.0, true, true},      // outside, looking in
        {3.5, 12.0, -1.5707963267948966, 100, 40, 40, true, 1.0, true, true},  // below, in through the gap
        {-5e8, 3.0, 0.0, 100, 40, 40, true, 1.0, true, true},       // far away
        {4e9, -7e9, 2.0, 100, 40, 40, true, 1.0, true, true},       // beyond int range: saturating
        {3.5, 3.5, 0.0, 100, 40, 40, true, 1.0, true, true},        // axis-aligned rays
        {3.5, 3.5, 1.5707963267948966, 100, 64, 8, true, 0.5, true, true},
    };
    for (const View& v : views) EXPECT_EQ(compare(scene, v), "") << v.describe();
}

TEST(PlainPasses, RandomViewsMatch) {
    Scene scene;
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> inside(-1.0, 11.0), angle(-7.0, 7.0), fov(40.0, 140.0);
    std::uniform_int_distribution<int> size(1, 48), coin(0, 1);
    int failures = 0;
    for (int i = 0; i < 1500 && failures < 5; ++i) {
        View v{inside(random), inside(random), angle(random), i % 3 ? 100.0 : fov(random),
               i % 4 ? 40 : size(random), i % 4 ? 40 : size(random), coin(random) == 1, i % 5 ? 1.0 : 1.5,
               i % 7 != 0, i % 6 != 0};
        const std::string diff = compare(scene, v);
        if (!diff.empty()) ++failures;
        EXPECT_EQ(diff, "") << v.describe();
    }
}

}  // namespace
}  // namespace raycaster::test
