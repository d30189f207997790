// Writing a small picture enlarged: each of its pixels becomes a block of target
// pixels. The compositor draws a subtree under a whole-number scale at its own grid
// and enlarges the result with these.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/display/RenderTarget.h"

namespace platform {

// Where a small picture lands when enlarged, in target pixels unless said otherwise.
struct Placement {
    // The target: its pixels, rows stride words apart.
    uint32_t* pixels = nullptr;
    int width = 0, height = 0, stride = 0;
    // Each small pixel becomes a block this wide and high.
    int blockWidth = 0, blockHeight = 0;
    // Where the block of the grid's pixel (0, 0) begins.
    int originX = 0, originY = 0;
    // The part of the grid the small picture holds, in small pixels: smallWidth by
    // smallHeight from the grid's pixel (smallX, smallY), rows smallWidth apart.
    int smallX = 0, smallY = 0, smallWidth = 0, smallHeight = 0;
    bool operator==(const Placement&) const = default;
};

// a / b rounded down.
inline int floorDiv(int a, int b) { return static_cast<int>(std::floor(double(a) / double(b))); }

// Writes the small picture placed by p into box of p's target, where coverage (one
// byte per target pixel, rows p.width apart; none: everywhere) is set. cols is
// scratch, kept by the caller so that nothing is allocated per frame.
void enlargeInto(const Placement& p, const PixelBox& box, const uint8_t* coverage, const uint32_t* small,
                 std::vector<int>& cols);
// For a target that shows the small picture was enlarged by p over its whole area:
// writes the blocks of the pixels of now that differ from was's, and records them in was.
void enlargeChanged(const Placement& p, const uint32_t* now, uint32_t* was);

}  // namespace platform
