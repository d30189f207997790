// Cost of one frame of the renderer and of one collision test on the played level
// (assets/levels/level1.json of the build's run folder; a generated 32 x 32 level
// when it is missing) with 20 world sprites and 16 x 16 textures. Run by hand:
//   build/release/bench/raycaster/raycaster_bench
// Render/40 is the play view (40 x 40, fov 100); 160 and 320 show that the cost
// follows the pixel count.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "code/game/GameMap.h"
#include "code/raycaster/Raycaster.h"

namespace {

std::shared_ptr<platform::BitmapData> pattern(int size, uint32_t seed) {
    auto image = std::make_shared<platform::BitmapData>(size, size, true, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) image->setPixel32(x, y, 0xFF000000u | ((x * 16 + seed) << 16) | ((y * 16) << 8) | seed);
    return image;
}

// A generated level: brick border, pillars and a wall run inside.
std::string generatedLevel() {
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

std::string levelText() {
    std::ifstream in(std::string(QX_RUNTIME_DIR) + "/assets/levels/level1.json", std::ios::binary);
    if (!in) return generatedLevel();
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::shared_ptr<game::GameMap> makeLevel() {
    auto bricks = pattern(16, 1), stone = pattern(16, 2), floor = pattern(16, 3), ceil = pattern(16, 4);
    auto coin = pattern(16, 5);
    game::LevelSources sources;
    sources.images = [=](const std::string& path) -> std::shared_ptr<platform::BitmapData> {
        if (path.ends_with("bricks.png")) return bricks;
        if (path.ends_with("floor.png")) return floor;
        if (path.ends_with("ceiling.png")) return ceil;
        return stone;
    };
    sources.objects = [coin](game::LevelObjectKind) { return std::make_shared<raycaster::Sprite>(coin); };
    auto map = game::GameMap::fromJson(levelText(), "bench level", sources);
    // Exactly 20 sprites, spread over the level's open cells.
    map->sprites.clear();
    for (int i = 0; map->sprites.size() < 20 && i < 10000; ++i) {
        const int x = (i * 7) % map->mapWidth, y = (i * 11) % map->mapHeight;
        const auto tile = map->getTile(x, y);
        if (tile && !tile->collision) map->sprites.push_back(std::make_shared<raycaster::Sprite>(coin, x + 0.5, y + 0.5));
    }
    return map;
}

void Render(benchmark::State& state) {
    const int size = int(state.range(0));
    auto map = makeLevel();
    raycaster::Raycaster rc(size, size, 100.0, map);
    rc.camera.angle = M_PI / 100;
    for (const auto& s : map->sprites) rc.addSprite(s);
    for (auto _ : state) {
        rc.camera.angle += 0.01;  // turning in place: a different view every frame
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
    // 4096 points scattered over the level's cells (open and blocking alike), visited
    // in turn: side and corner pushes and free points in no predictable order.
    std::vector<platform::Point> points;
    uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (int i = 0; i < 4096; ++i)
        points.push_back({double(next() % (map->mapWidth * 1000)) / 1000.0, double(next() % (map->mapHeight * 1000)) / 1000.0});
    size_t at = 0;
    for (auto _ : state) {
        const platform::Point& p = points[at++ & 4095];
        benchmark::DoNotOptimize(rc.collision(p.x, p.y, 0.3));
    }
}
BENCHMARK(Collision);

}  // namespace

BENCHMARK_MAIN();
