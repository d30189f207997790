// The menu background's walk; see BgMaze.h.
#include "code/menu/BgMaze.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "code/RequiredAsset.h"
#include "code/game/Cell.h"
#include "platform/Lib.h"

namespace menu {

BgMaze::BgMaze() : BgMaze(game::GameMap::fromJson(requireText(LEVEL), LEVEL)) {}

BgMaze::BgMaze(std::shared_ptr<game::GameMap> map) {
    // The walk starts at cell (1, 1) whatever the level says, also when it gives no
    // start at all (the renderer needs the point to exist).
    if (!map->cameraPosition) map->cameraPosition = std::make_shared<platform::Point>();
    rc = std::make_shared<raycaster::Raycaster>(32, 32, 90.0, map);
    rc->camera.angle = 0;
    rc->camera.direction = {1, 0};
    *rc->camera.position = {1.5, 1.5};
    rc->setAlpha(0.3);
    addChild(rc);
    chooseNextCell();
}

void BgMaze::chooseNextCell() {
    const platform::Point& position = *rc->camera.position;
    fromCellX = int32_t(position.x);
    fromCellY = int32_t(position.y);
    fromAngle = rc->camera.angle;
    auto open = [this](int32_t x, int32_t y) {
        auto tile = rc->map->getTile(x, y);
        return tile && !tile->collision;
    };

    std::optional<game::Cell> next;
    if (dx && dy && open(fromCellX + *dx, fromCellY + *dy)) next = game::Cell{fromCellX + *dx, fromCellY + *dy};
    if (!next) {
        // The cell just left counts too, so the walk can always turn back.
        std::vector<game::Cell> candidates;
        for (game::Cell c : {game::Cell{fromCellX - 1, fromCellY}, game::Cell{fromCellX + 1, fromCellY},
                             game::Cell{fromCellX, fromCellY + 1}, game::Cell{fromCellX, fromCellY - 1}})
            if (open(c.cellX, c.cellY)) candidates.push_back(c);
        if (candidates.empty()) throw std::runtime_error("Dead end");
        size_t pick = size_t(std::floor(double(candidates.size()) * platform::Lib::random()));
        next = candidates[std::min(pick, candidates.size() - 1)];
    }

    toCellX = next->cellX;
    toCellY = next->cellY;
    toAngle = std::atan2(double(toCellY - fromCellY), double(toCellX - fromCellX));
    moveTime = 0;
    dx = toCellX - fromCellX;
    dy = toCellY - fromCellY;
    state = toAngle != fromAngle ? MenuCameraMoveState::ROTATE : MenuCameraMoveState::MOVE;
}

void BgMaze::update(double dt) {
    raycaster::Camera& camera = rc->camera;
    switch (state) {
    case MenuCameraMoveState::ROTATE:
        if (moveTime < moveTimeTotal) {
            // Linear between the two angles as they are: facing -x (pi) to -y (-pi/2)
            // sweeps 270 degrees.
            camera.angle = fromAngle + (toAngle - fromAngle) * moveTime / moveTimeTotal;
        } else {
            camera.angle = toAngle;
            state = MenuCameraMoveState::MOVE;
            moveTime = 0;
        }
        break;
    case MenuCameraMoveState::MOVE:
        if (moveTime < moveTimeTotal) {
            double f = moveTime / moveTimeTotal;
            camera.position->x = double(toCellX - fromCellX) * f + fromCellX + 0.5;
            camera.position->y = double(toCellY - fromCellY) * f + fromCellY + 0.5;
        } else {
            *camera.position = {toCellX + 0.5, toCellY + 0.5};
            chooseNextCell();
        }
        break;
    }
    moveTime = std::min(moveTime + dt, moveTimeTotal);
}

void BgMaze::render() { rc->render(); }

}  // namespace menu
