// A frame allocates nothing: the renderer's buffers live as long as it does, and
// the sprite sort works in place. Counts every operator new of this test program.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "code/raycaster/Raycaster.h"
#include "tests/raycaster/TestMap.h"

namespace {
std::atomic<long> allocations{0};
}

// These replace the global allocation functions over malloc and free, which GCC
// mistakes for a mismatch once it inlines them into their callers.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace raycaster::test {
namespace {

TEST(RenderAllocation, FramesAfterTheFirstAllocateNothing) {
    auto wallTex = coords(16, 16, 1);
    auto floorTex = coords(16, 16, 2);
    auto ceilTex = coords(16, 16, 3);
    TileInfo open{nullptr, floorTex.get(), ceilTex.get(), false};
    auto map = std::make_shared<TestMap>(std::vector<std::string>{"########", "#......#", "#..#...#", "#......#", "#......."},
                                         std::map<char, TileInfo>{{'#', wall(wallTex)}, {'.', open}},
                                         platform::Point{1.5, 1.5});
    Raycaster rc(40, 40, 100.0, map);
    for (int i = 0; i < 6; ++i) rc.addSprite(std::make_shared<Sprite>(coords(8, 8, 4), 2.0 + 0.7 * i, 2.5 + 0.2 * i));
    rc.camera.angle = 0.4;
    rc.render();
    const long before = allocations.load();
    for (int frame = 0; frame < 3; ++frame) {
        rc.camera.angle += 0.3;
        rc.render();
    }
    EXPECT_EQ(allocations.load() - before, 0);
}

}  // namespace
}  // namespace raycaster::test
