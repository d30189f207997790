// Enlarging small pictures into blocks; see Enlarge.h.
#include "platform/display/Enlarge.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// n words of colour c, two at a time.
void fillWords(uint32_t* d, int n, uint32_t c) {
    // Two copies of c in one 64-bit word. memcpy avoids alignment requirements, and an odd count
    // ends with a single store.
    const uint64_t two = uint64_t(c) << 32 | c;
    int k = 0;
    for (; k + 2 <= n; k += 2) std::memcpy(d + k, &two, sizeof two);
    if (k < n) d[k] = c;
}

}  // namespace

// Both read the placement into locals of the same names: the pixel stores could alias
// its fields, which would reload them at every pixel.

void enlargeInto(const Placement& p, const PixelBox& box, const uint8_t* coverage, const uint32_t* small,
                 std::vector<int>& cols) {
    const int blockWidth = p.blockWidth, blockHeight = p.blockHeight, originX = p.originX, originY = p.originY;
    const int smallX = p.smallX, smallY = p.smallY, smallWidth = p.smallWidth;
    uint32_t* const pixels = p.pixels;
    const int width = p.width, stride = p.stride;
    // Each target column maps to a column of the small picture. floorDiv rounds down, so columns
    // left of the origin fall in negative blocks. For example, blockWidth 4, originX 2 and smallX
    // 1 map x = 9 to floorDiv(7, 4) - 1 = 0.
    int w = box.x1 - box.x0;
    cols.resize(size_t(w));
    for (int i = 0; i < w; ++i) cols[size_t(i)] = floorDiv(box.x0 + i - originX, blockWidth) - smallX;
    // Offset so that col[x] can be indexed by the absolute target column.
    const int* col = cols.data() - box.x0;
    int lastRow = -1;
    const uint32_t* lastDst = nullptr;
    for (int y = box.y0; y < box.y1; ++y) {
        int Y = floorDiv(y - originY, blockHeight) - smallY;
        uint32_t* dst = pixels + size_t(y) * stride;
        const uint32_t* src = small + size_t(Y) * smallWidth;
        // With coverage, each covered pixel is written on its own, and no rows are reused.
        if (coverage) {
            const uint8_t* cov = coverage + size_t(y) * width;
            for (int x = box.x0; x < box.x1; ++x)
                if (cov[x]) dst[x] = src[col[x]];
            continue;
        }
        // The rows of one block are alike: the first is written, the others copied.
        if (Y == lastRow) {
            // Copies only the box's columns of the row already written.
            std::copy_n(lastDst + box.x0, w, dst + box.x0);
        } else {
            for (int x = box.x0; x < box.x1;) {
                int X = col[x];
                // The right edge of block X, clipped to the box, so each fill covers the rest of
                // one block. With the numbers above, X = 0 ends at 2 + 2 * 4 = 10.
                int end = std::min(box.x1, originX + (smallX + X + 1) * blockWidth);
                fillWords(dst + x, end - x, src[X]);
                x = end;
            }
        }
        lastRow = Y;
        lastDst = dst;
    }
}

// Redraws only the blocks whose small pixel differs from was, over the whole target. It also
// writes the new values into was, so the next call compares against this one. now and was share
// the small picture's size.
void enlargeChanged(const Placement& p, const uint32_t* now, uint32_t* was) {
    const int blockWidth = p.blockWidth, blockHeight = p.blockHeight, originX = p.originX, originY = p.originY;
    const int smallX = p.smallX, smallY = p.smallY, smallWidth = p.smallWidth, smallHeight = p.smallHeight;
    uint32_t* const pixels = p.pixels;
    const int stride = p.stride;
    const PixelBox box{0, 0, p.width, p.height};
    for (int Y = 0; Y < smallHeight; ++Y) {
        // Target rows of block row Y, clipped to the picture; empty when the block row lies off
        // it.
        const int y0 = std::max(box.y0, originY + (smallY + Y) * blockHeight);
        const int y1 = std::min(box.y1, originY + (smallY + Y + 1) * blockHeight);
        const uint32_t* nowRow = now + size_t(Y) * smallWidth;
        uint32_t* wasRow = was + size_t(Y) * smallWidth;
        if (y0 >= y1 || std::equal(nowRow, nowRow + smallWidth, wasRow)) continue;
        uint32_t* first = pixels + size_t(y0) * stride;
        for (int X = 0; X < smallWidth;) {
            if (nowRow[X] == wasRow[X]) {
                ++X;
                continue;
            }
            // A run of changed pixels: its blocks on the first row, then copied down.
            const int X0 = X;
            for (; X < smallWidth && nowRow[X] != wasRow[X]; ++X) {
                const int x0 = std::max(box.x0, originX + (smallX + X) * blockWidth);
                const int x1 = std::min(box.x1, originX + (smallX + X + 1) * blockWidth);
                if (x0 < x1) fillWords(first + x0, x1 - x0, nowRow[X]);
                // was is brought up to date as each block is drawn.
                wasRow[X] = nowRow[X];
            }
            // The columns of the whole run, which are copied down to the block's other rows.
            const int x0 = std::max(box.x0, originX + (smallX + X0) * blockWidth);
            const int x1 = std::min(box.x1, originX + (smallX + X) * blockWidth);
            if (x0 >= x1) continue;
            for (int y = y0 + 1; y < y1; ++y) std::copy(first + x0, first + x1, pixels + size_t(y) * stride + x0);
        }
    }
}

}  // namespace platform
