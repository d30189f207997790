// Cost of one frame of the renderer and of one collision test, on a level-sized
// map (32 x 32 cells, brick border, pillars and wall runs inside, textured floor and
// ceiling) with 20 world sprites. Run by hand:
//   build/bench/raycaster/raycaster_bench
// Render/40 is the play view (40 x 40, fov 100); 160 and 320 show that the cost
// follows the pixel count.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "code/game/GameMap.h"
#include "code/raycaster/Raycaster.h"

namespace {

std::shared_ptr<platform::BitmapData> pattern(int size, uint32_t seed) {
    auto image = std::make_shared<platform::BitmapData>(size, size, true, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) image->setPixel32(x, y, 0xFF000000u | ((x * 16 + seed) << 16) | ((y * 16) << 8) | seed);
    return image;
}

// The level as a level file would give it.
std::string levelText() {
    const int N = 32;
    std::ostringstream out;
    out << R"({"mapWidth": 32, "mapHeight": 32, "textures": ["bricks.png", "stone.png", "floor.png", "ceiling.png"],)";
    out << R"("tiles": [)";
    for (int x = 0; x < N; ++x) {
        out << (x ? ",[" : "[");
        for (int y = 0; y < N; ++y) {
            const bool border = x == 0 || y == 0 || x == N - 1 || y == N - 1;
            const bool pillar = x % 6 == 3 && y % 6 == 3;
            const bool run = x == 16 && y > 4 && y < 14;
            out << (y ? "," : "");
            if (border || pillar || run)
                out << R"({"wallTextureID": )" << (border ? 0 : 1) << R"(, "collision": 1})";
            else
                out << R"({"floorTextureID": 2, "ceilTextureID": 3})";
        }
        out << "]";
    }
    out << R"(], "mobs": [{"type": "player", "x": 8.5, "y": 8.5})";
    for (int i = 0; i < 20; ++i)
        out << R"(, {"type": "coin", "x": )" << 1.5 + (i * 7) % 29 << R"(, "y": )" << 1.5 + (i * 11) % 29 << "}";
    out << "]}";
    return out.str();
}

std::shared_ptr<game::GameMap> makeLevel() {
    auto bricks = pattern(16, 1), stone = pattern(16, 2), floor = pattern(16, 3), ceil = pattern(16, 4);
    auto coin = pattern(16, 5);
    game::LevelSources sources;
    sources.images = [=](const std::string& path) -> std::shared_ptr<platform::BitmapData> {
        if (path.ends_with("bricks.png")) return bricks;
        if (path.ends_with("stone.png")) return stone;
        if (path.ends_with("floor.png")) return floor;
        if (path.ends_with("ceiling.png")) return ceil;
        return nullptr;
    };
    sources.objects = [coin](game::LevelObjectKind) { return std::make_shared<raycaster::Sprite>(coin); };
    return game::GameMap::fromJson(levelText(), "bench level", sources);
}

void Render(benchmark::State& state) {
    const int size = int(state.range(0));
    auto map = makeLevel();
    raycaster::Raycaster rc(size, size, 100.0, map);
    for (const auto& s : map->sprites) rc.addSprite(s);
    double angle = 0.0;
    for (auto _ : state) {
        angle += 0.01;  // turning in place: a different view every frame
        rc.camera.angle = angle;
        rc.render();
        benchmark::DoNotOptimize(rc.bitmapData()->data());
    }
    state.counters["ns/pixel"] = benchmark::Counter(double(size) * size, benchmark::Counter::kIsIterationInvariantRate |
                                                                              benchmark::Counter::kInvert);
}
BENCHMARK(Render)->Arg(40)->Arg(160)->Arg(320)->Unit(benchmark::kMicrosecond);

void Collision(benchmark::State& state) {
    auto map = makeLevel();
    raycaster::Raycaster rc(40, 40, 100.0, map);
    // Points walking along a wall run and past pillars, so side and corner pushes happen.
    double t = 0.0;
    for (auto _ : state) {
        t += 0.013;
        const double x = 15.0 + 2.0 * std::sin(t);
        const double y = 3.0 + std::fmod(t, 12.0);
        benchmark::DoNotOptimize(rc.collision(x, y, 0.3));
    }
}
BENCHMARK(Collision);

}  // namespace

BENCHMARK_MAIN();
