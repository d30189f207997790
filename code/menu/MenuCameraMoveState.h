// The two phases of the menu background's walk: turning towards the next cell, then
// moving into it.
#pragma once

namespace menu {

enum class MenuCameraMoveState {
    ROTATE = 0,
    MOVE = 1,
};

}  // namespace menu
