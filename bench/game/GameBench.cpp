// Figures of the play screen on the played level (the run folder's assets, through the
// real image and sound decoders): one frame of the play screen (update of 16 ms, then
// render) while a ghost chases and never catches, mean and slowest; and the ghosts'
// path search from (1, 1) to the open cell farthest from it, against the plain search
// that scans its open list; and the start's check of every asset the game needs, from
// a freshly loaded library each time. Run by hand:
//   build/release/bench/game/game_bench [FRAMES]
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "code/GameAssets.h"
#include "code/game/AnimSprite.h"
#include "code/game/Game.h"
#include "code/game/PathSearch.h"
#include "code/game/mobs/Ghost.h"
#include "code/menu/MenuItem.h"
#include "platform/assets/Assets.h"
#include "tests/game/PlainSearch.h"
#include "tests/support/Codecs.h"
#include "tests/support/RunningGame.h"

namespace {

using Clock = std::chrono::steady_clock;

double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// This thread's CPU time in microseconds: what a frame costs, without the time the
// machine gave to other processes meanwhile.
double cpuMicroseconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

struct Figures {
    std::vector<double> samples;
    void add(double v) { samples.push_back(v); }
    void print(const char* what) {
        std::sort(samples.begin(), samples.end());
        double sum = 0;
        for (double v : samples) sum += v;
        const size_t n = samples.size();
        std::printf("  %-14s mean %6.2f us, 99.9 %% under %6.2f us, slowest %8.2f us\n", what, sum / double(n),
                    samples[std::min(n - 1, n * 999 / 1000)], samples.back());
    }
};

// Raises the ghost where its way to the player is four cells (taken out of the world
// first when it chased already), silent.
void raiseChaser(game::Game& game, const std::shared_ptr<game::mobs::Ghost>& ghost) {
    game.rc->removeSprite(ghost);
    ghost->x = 1.5;
    ghost->y = 17.5;
    ghost->distance.reset();
    game.raiseGhost(ghost, nullptr);
}

void frames(int count) {
    auto game = std::make_shared<game::Game>();
    auto ghost = std::make_shared<game::mobs::Ghost>();
    raiseChaser(*game, ghost);
    Figures update, render, frame, wall;
    int restarts = 0;
    for (int i = 0; i < count + 200; ++i) {
        // Between frames, not measured: a ghost about to catch starts over.
        if (ghost->distance && *ghost->distance < 2.0) {
            raiseChaser(*game, ghost);
            ++restarts;
        }
        const auto w0 = Clock::now();
        const double t0 = cpuMicroseconds();
        game->update(0.016);
        const double t1 = cpuMicroseconds();
        game->render();
        const double t2 = cpuMicroseconds();
        const auto w1 = Clock::now();
        if (i < 200) continue;  // warm-up
        update.add(t1 - t0);
        render.add(t2 - t1);
        frame.add(t2 - t0);
        wall.add(microseconds(w1 - w0));
    }
    std::printf("frame of the play screen, level 1, a ghost chasing (%d frames, %d restarts of the chase), CPU time:\n",
                count, restarts);
    update.print("update(0.016)");
    render.print("render()");
    frame.print("both");
    std::printf("  (goal: mean and slowest under 100 us)\n");
    wall.print("both, wall");
}

// The open cell farthest from (x, y) in steps, by a breadth-first walk.
std::pair<int, int> farthest(const game::GameMap& map, int x, int y, int* steps) {
    std::vector<std::vector<int>> seen(map.tiles.size());
    for (size_t c = 0; c < map.tiles.size(); ++c) seen[c].assign(map.tiles[c].size(), -1);
    std::deque<std::pair<int, int>> queue{{x, y}};
    seen[size_t(x)][size_t(y)] = 0;
    std::pair<int, int> last{x, y};
    while (!queue.empty()) {
        auto [cx, cy] = queue.front();
        queue.pop_front();
        last = {cx, cy};
        for (auto [nx, ny] : {std::pair{cx - 1, cy}, {cx + 1, cy}, {cx, cy + 1}, {cx, cy - 1}}) {
            auto tile = map.getTile(nx, ny);
            if (!tile || tile->collision || seen[size_t(nx)][size_t(ny)] >= 0) continue;
            seen[size_t(nx)][size_t(ny)] = seen[size_t(cx)][size_t(cy)] + 1;
            queue.push_back({nx, ny});
        }
    }
    *steps = seen[size_t(last.first)][size_t(last.second)];
    return last;
}

void search() {
    auto map = game::GameMap::fromJson(*platform::Assets::getText(game::Game::DEFAULT_LEVEL), game::Game::DEFAULT_LEVEL);
    int steps = 0;
    const auto [gx, gy] = farthest(*map, 1, 1, &steps);
    game::PathSearch finder(*map);
    auto start = std::make_shared<game::Cell>(game::Cell{1, 1});
    const double px = gx + 0.5, py = gy + 0.5;
    const size_t length = finder.find(start, px, py).size();
    const size_t plainLength = game::test::plainSearch(*map, start.get(), px, py).size();

    auto time = [](int runs, auto&& f) {
        const auto t0 = Clock::now();
        for (int i = 0; i < runs; ++i) f();
        return microseconds(Clock::now() - t0) / runs;
    };
    size_t sink = 0;
    const double heap = time(20000, [&] { sink += finder.find(start, px, py).size(); });
    const double plain = time(2000, [&] { sink += game::test::plainSearch(*map, start.get(), px, py).size(); });
    std::printf("path search, level 1, from (1, 1) to (%d, %d), %d steps away:\n", gx, gy, steps);
    std::printf("  the game's search (heap on score and entry order): %.2f us a search, a path of %zu cells (goal < 20 us)\n",
                heap, length);
    std::printf("  the plain search (open list scanned, maps by address): %.2f us, a path of %zu cells\n", plain,
                plainLength);
    if (sink == 0) std::printf("\n");
}

// CPU time of checkGameAssets, each run over a library loaded afresh and with no parsed
// sprite kept, as at the start.
void startCheck() {
    constexpr int RUNS = 20;
    std::vector<double> ms;
    for (int i = 0; i < RUNS; ++i) {
        support::unloadGameAssets();
        std::string error;
        if (!support::loadGameAssets(&error)) {
            std::fprintf(stderr, "game_bench: no assets (%s)\n", error.c_str());
            return;
        }
        game::AnimSprite::korvelCache.clear();
        menu::MenuItem::lib.reset();
        const double t0 = cpuMicroseconds();
        checkGameAssets();
        ms.push_back((cpuMicroseconds() - t0) / 1000.0);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("the start's check of the game's assets (sprites parsed, pictures and textures decoded, levels read), "
                "CPU time: best %.2f ms, median %.2f ms of %d\n",
                ms.front(), ms[ms.size() / 2], RUNS);
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    fake::installWithCodecs();
    std::string error;
    if (!support::loadGameAssets(&error)) {
        std::fprintf(stderr, "game_bench: no assets (%s): build first\n", error.c_str());
        return 1;
    }
    frames(count);
    search();
    startCheck();
    return 0;
}
