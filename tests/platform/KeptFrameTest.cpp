// The kept frame: a small picture enlarged over a whole target is written when it is
// flushed, and the next one placed alike rewrites only the blocks that changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/Enlarge.h"
#include "platform/display/KeptFrame.h"
#include "tests/support/Pixels.h"

using namespace platform;
using support::hex;

namespace {

constexpr uint32_t UNTOUCHED = 0xDEADBEEFu;

// A target with rows `stride` words apart; the words past the width are padding.
struct Target {
    int width, height, stride;
    std::vector<uint32_t> pixels;
    Target(int w, int h, int s) : width(w), height(h), stride(s), pixels(size_t(s) * size_t(h), UNTOUCHED) {}
    uint32_t& at(int x, int y) { return pixels[size_t(y) * stride + x]; }
};

// The whole target covered by blocks of kx by ky, the grid's pixel (0, 0) at (tx, ty).
Placement whole(Target& t, int kx, int ky, int tx, int ty) {
    const int lx0 = floorDiv(-tx, kx), lx1 = floorDiv(t.width - 1 - tx, kx) + 1;
    const int ly0 = floorDiv(-ty, ky), ly1 = floorDiv(t.height - 1 - ty, ky) + 1;
    return {t.pixels.data(), t.width, t.height, t.stride, kx, ky, tx, ty, lx0, ly0, lx1 - lx0, ly1 - ly0};
}

std::vector<uint32_t> picture(const Placement& p, uint32_t seed) {
    std::vector<uint32_t> small(size_t(p.smallWidth) * size_t(p.smallHeight));
    for (size_t i = 0; i < small.size(); ++i) small[i] = 0xFF000000u | (seed << 16) | uint32_t(i);
    return small;
}

// Where target pixel (x, y) shows the small picture.
size_t smallIndex(const Placement& p, int x, int y) {
    return size_t(floorDiv(y - p.originY, p.blockHeight) - p.smallY) * p.smallWidth +
           size_t(floorDiv(x - p.originX, p.blockWidth) - p.smallX);
}

// Every target pixel shows its block's small pixel, but for the ones listed as kept;
// the padding stays untouched.
void expectShows(Target& t, const Placement& p, const std::vector<uint32_t>& small, const std::string& name,
                 const std::vector<std::pair<int, int>>& kept = {}) {
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.stride; ++x) {
            bool isKept = false;
            for (auto [kx, ky] : kept) isKept = isKept || (kx == x && ky == y);
            const uint32_t want = x >= t.width || isKept ? UNTOUCHED : small[smallIndex(p, x, y)];
            if (t.at(x, y) == want) continue;
            ADD_FAILURE() << name << " at " << x << "," << y << ": " << hex(t.at(x, y)) << ", want " << hex(want);
            return;
        }
    }
}

struct Case {
    const char* name;
    int width, height, stride, kx, ky, tx, ty;
} const CASES[] = {
    {"the game's: 32x32 by 10", 320, 320, 320, 10, 10, 0, 0},
    {"blocks cut at every edge, padded rows", 10, 11, 13, 4, 3, -3, 2},
    {"one pixel wide blocks", 7, 9, 7, 1, 4, 0, -1},
};

TEST(KeptFrame, AHeldFrameIsWrittenOnlyWhenFlushedAndADroppedOneNever) {
    for (const Case& c : CASES) {
        Target t(c.width, c.height, c.stride);
        const Placement p = whole(t, c.kx, c.ky, c.tx, c.ty);
        const std::vector<uint32_t> nothing(size_t(p.smallWidth) * size_t(p.smallHeight), UNTOUCHED);
        KeptFrame kept;
        auto first = picture(p, 1);
        kept.hold(p, first);
        kept.drop();
        kept.flush();
        expectShows(t, p, nothing, c.name);
        auto second = picture(p, 2);
        const auto want = second;
        kept.hold(p, second);
        expectShows(t, p, nothing, c.name);
        kept.flush();
        expectShows(t, p, want, c.name);
        kept.flush();  // nothing held any more
        expectShows(t, p, want, c.name);
    }
}

TEST(KeptFrame, AFrameLikeTheLastRewritesOnlyTheChangedBlocksUntilForgotten) {
    for (const Case& c : CASES) {
        Target t(c.width, c.height, c.stride);
        const Placement p = whole(t, c.kx, c.ky, c.tx, c.ty);
        KeptFrame kept;
        auto a = picture(p, 1);
        const auto shown = a;
        kept.hold(p, a);
        kept.flush();
        // Stray pixels written over the kept frame: one in a block that stays, one in
        // the block that changes (the target's last pixel).
        t.at(0, 0) = UNTOUCHED;
        t.at(c.width - 1, c.height - 1) = UNTOUCHED;
        auto b = shown;
        b[smallIndex(p, c.width - 1, c.height - 1)] ^= 0x00FFFFFFu;
        const auto changed = b;
        kept.hold(p, b);
        kept.flush();
        expectShows(t, p, changed, std::string(c.name) + ", placed alike", {{0, 0}});
        // Forgotten, or placed otherwise, the next frame is written whole.
        kept.forget();
        auto again = changed;
        kept.hold(p, again);
        kept.flush();
        expectShows(t, p, changed, std::string(c.name) + ", forgotten");
        t.at(0, 0) = UNTOUCHED;
        Placement moved = whole(t, c.kx, c.ky, c.tx + 1, c.ty);
        auto elsewhere = picture(moved, 3);
        const auto movedWant = elsewhere;
        kept.hold(moved, elsewhere);
        kept.flush();
        expectShows(t, moved, movedWant, std::string(c.name) + ", moved");
    }
}

}  // namespace
