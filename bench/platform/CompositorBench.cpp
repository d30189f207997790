// Measures drawing the play screen's display list into the 320x320 frame buffer:
// a root scaled by 10 holding a screen with a 40x40 view bitmap at (-4, -4), a
// 32x32 mask, a 32x1 meter at alpha 0.5 and a half-transparent fade overlay, plus
// a menu-like variant whose view sits at alpha 0.3 under a label canvas.
// Also as the window draws, into a frame buffer that keeps the last frame, with the
// view still or changing every pixel. Prints milliseconds per frame (median and mean
// of many frames) and the heap allocations made while drawing them. Goal: < 0.3 ms, no allocation per frame.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Renderer.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

using namespace platform;

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

std::shared_ptr<BitmapData> noise(int w, int h, bool transparent, uint32_t seed) {
    auto b = std::make_shared<BitmapData>(w, h, transparent, 0);
    for (uint32_t& p : b->pixels()) {
        seed = seed * 1664525u + 1013904223u;
        p = transparent ? seed : (seed | 0xFF000000u);
    }
    return b;
}

struct Scene {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(320, 320);
    std::shared_ptr<Sprite> main = std::make_shared<Sprite>();
    std::shared_ptr<BitmapData> view;  // the raycaster's picture (or the menu's)
};

Scene playScene() {
    Scene s;
    s.main->setScaleX(10);
    s.main->setScaleY(10);
    s.stage->addChild(s.main);
    auto screen = std::make_shared<Sprite>();
    s.main->addChild(screen);
    s.view = noise(40, 40, false, 1);
    auto view = std::make_shared<Bitmap>(s.view);
    view->setX(-4);
    view->setY(-4);
    screen->addChild(view);
    auto mask = std::make_shared<Sprite>();
    mask->graphics().beginFill(0, 1);
    mask->graphics().drawRect(0, 0, 32, 32);
    mask->graphics().endFill();
    screen->setMask(mask);
    screen->addChild(mask);
    auto meter = std::make_shared<Bitmap>(noise(32, 1, true, 2));
    meter->setAlpha(0.5);
    screen->addChild(meter);
    screen->setAlpha(0.8);  // the end-of-game fade in progress
    return s;
}

Scene menuScene() {
    Scene s;
    s.main->setScaleX(10);
    s.main->setScaleY(10);
    s.stage->addChild(s.main);
    auto menu = std::make_shared<Sprite>();
    s.main->addChild(menu);
    auto maze = std::make_shared<Sprite>();
    s.view = noise(32, 32, false, 3);
    auto view = std::make_shared<Bitmap>(s.view);
    view->setAlpha(0.3);
    maze->addChild(view);
    menu->addChild(maze);
    menu->addChild(std::make_shared<Bitmap>(noise(32, 32, true, 4)));  // the label canvas
    return s;
}

// How frames follow each other: each drawn afresh into a frame buffer of unknown
// content, or into one that keeps the last frame (as the window's does) while the
// view stays still or changes every pixel between frames (walking, turning).
enum class Mode { FRESH, KEPT_STILL, KEPT_CHANGING };

void measure(const char* name, Scene& scene, int frames, bool enlarge, Mode mode = Mode::FRESH) {
    BitmapData frame(320, 320, false);
    Renderer renderer;
    renderer.setEnlarging(enlarge);
    const bool kept = mode != Mode::FRESH;
    auto step = [&] {
        if (mode != Mode::KEPT_CHANGING) return;
        auto p = scene.view->pixels();
        std::rotate(p.begin(), p.begin() + 1, p.end());
    };
    for (int i = 0; i < 50; ++i) {
        step();
        renderer.render(*scene.stage, RenderTarget::of(frame), kept && i > 0);  // warm up
    }
    std::vector<double> ms;
    ms.reserve(size_t(frames));
    long before = allocations.load();
    for (int i = 0; i < frames; ++i) {
        step();  // not timed: the game's own drawing
        auto t0 = std::chrono::steady_clock::now();
        renderer.render(*scene.stage, RenderTarget::of(frame), kept);
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    long allocated = allocations.load() - before;
    double mean = 0;
    for (double v : ms) mean += v;
    mean /= double(ms.size());
    std::sort(ms.begin(), ms.end());
    const char* how = mode == Mode::FRESH ? "" : mode == Mode::KEPT_STILL ? " [kept frame, still view]" : " [kept frame, every view pixel changes]";
    std::printf("%-6s median %.4f ms/frame, mean %.4f ms/frame, p99 %.4f ms/frame, %ld allocations (%d frames, goal < 0.3)%s%s\n",
                name, ms[ms.size() / 2], mean, ms[ms.size() * 99 / 100], allocated, frames,
                renderer.enlargedCount() ? "" : " [direct path]", how);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::max(100, std::atoi(argv[1])) : 5000;
    Scene play = playScene();
    Scene menu = menuScene();
    measure("play", play, frames, true);
    measure("menu", menu, frames, true);
    // As the window draws: into the frame it kept, the view still or changing.
    measure("play", play, frames, true, Mode::KEPT_STILL);
    measure("play", play, frames, true, Mode::KEPT_CHANGING);
    measure("menu", menu, frames, true, Mode::KEPT_CHANGING);
    // The same scenes without the enlarged path: what any other scale costs.
    measure("play", play, frames, false);
    measure("menu", menu, frames, false);
    return 0;
}
