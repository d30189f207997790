// The menu background: a dim first-person view that wanders through the menu level
// on its own. From cell to cell it turns towards the next cell in one second, then
// moves into it in one second, straight on whenever it can, otherwise into a random
// open neighbour (the cell it came from included, so the walk never gets stuck once
// it has started). The menu calls update and render every frame.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "code/game/GameMap.h"
#include "code/menu/MenuCameraMoveState.h"
#include "code/raycaster/Raycaster.h"
#include "platform/display/Sprite.h"

namespace menu {

class BgMaze : public platform::Sprite {
public:
    static constexpr const char* LEVEL = "assets/levels/menu.json";

    // Over the menu level of the assets. Throws when the level is missing or broken,
    // and "Dead end" when cell (1, 1) has no open neighbour.
    BgMaze();
    // Over any map (tests); the walk starts at the centre of cell (1, 1) facing +x,
    // whatever start the map gives.
    explicit BgMaze(std::shared_ptr<game::GameMap> map);

    // The view, 32 x 32 with a field of view of 90 degrees, a child of this container.
    std::shared_ptr<raycaster::Raycaster> rc;
    MenuCameraMoveState state = MenuCameraMoveState::ROTATE;
    // Seconds per turn and per move.
    double moveTimeTotal = 1.0;
    // Seconds spent in the current phase, at most moveTimeTotal.
    double moveTime = 0;
    // The cells the step starts and ends in.
    int32_t fromCellX = 0;
    int32_t fromCellY = 0;
    int32_t toCellX = 0;
    int32_t toCellY = 0;
    // Radians: the camera angle when the turn starts, and the angle towards the target.
    double fromAngle = 0;
    double toAngle = 0;
    // The last step's direction; none until the first step is chosen.
    std::optional<int32_t> dx;
    std::optional<int32_t> dy;

    // Picks the next step from the camera's cell. Throws "Dead end" when no neighbour
    // is open.
    void chooseNextCell();
    // dt in seconds.
    void update(double dt);
    void render();
};

}  // namespace menu
