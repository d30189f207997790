// A grid cell's coordinates as an object with identity: each tile of a loaded map
// owns exactly one, and the ghosts' path search uses these very objects as graph
// nodes, compared by address, so a Cell made elsewhere is a different node.
#pragma once

#include <cmath>
#include <cstdint>

namespace game {

struct Cell {
    int32_t cellX = 0;  // column
    int32_t cellY = 0;  // row
};

// The cell of a coordinate: truncated toward zero, as the game counts cells. Values
// beyond 32 bits saturate and NaN gives 0, so a stray position (a level's object far
// outside the grid) never makes an undefined conversion.
inline int32_t cellOf(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace game
