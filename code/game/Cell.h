// A grid cell's coordinates as an object with identity: each tile of a loaded map
// owns exactly one, and the ghosts' path search uses these very objects as graph
// nodes, compared by address, so a Cell made elsewhere is a different node.
#pragma once

#include <cstdint>

namespace game {

struct Cell {
    int32_t cellX = 0;  // column
    int32_t cellY = 0;  // row
};

}  // namespace game
