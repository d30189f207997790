// Grid collision of the camera: a circle pushed out of the blocking cells around
// its centre's cell. The four sides first (each at most once; the map's border
// blocks like a wall), then the four diagonal corners the sides cannot see.
#include <cmath>

#include "code/raycaster/Numeric.h"
#include "code/raycaster/Raycaster.h"

namespace raycaster {

CollisionResult Raycaster::collision(double x, double y, double radius) const {
    const double r = radius;
    CollisionResult unchanged{0.0, 0.0, x, y};
    if (!std::isfinite(x) || !std::isfinite(y)) return unchanged;
    const int cx = truncToInt(x);
    const int cy = truncToInt(y);
    const MapSize size = map->getSize();
    // 64-bit so that W - 1 cannot overflow for any declared size.
    const int64_t W = size.mapWidth;
    const int64_t H = size.mapHeight;
    if (cx < 0 || cx >= W || cy < 0 || cy >= H) return unchanged;

    // A neighbour blocks when it lies inside the map and its record says so; a
    // missing record (a short column) does not block.
    auto blocks = [this, W, H](int64_t tx, int64_t ty) {
        if (tx < 0 || ty < 0 || tx >= W || ty >= H) return false;
        const std::optional<TileInfo> tile = map->getTile(int32_t(tx), int32_t(ty));
        return tile && tile->collision;
    };

    double nx = x;
    double ny = y;
    if (cx == 0 || (cx >= 1 && blocks(cx - 1, cy))) {
        if (cx + r > x) nx = cx + r;
    }
    if (cy == 0 || (cy >= 1 && blocks(cx, cy - 1))) {
        if (cy + r > y) ny = cy + r;
    }
    if (cx == W - 1 || (cx < W - 1 && blocks(cx + 1, cy))) {
        if (nx > cx + 1 - r) nx = cx + 1 - r;
    }
    if (cy == H - 1 || (cy < H - 1 && blocks(cx, cy + 1))) {
        if (ny > cy + 1 - r) ny = cy + 1 - r;
    }

    // Corner points in a fixed order: top-left, top-right, bottom-right, bottom-left.
    struct Corner {
        bool blocked;
        double x, y;
    };
    const Corner corners[4] = {
        {cx >= 1 && cy >= 1 && blocks(cx - 1, cy - 1), double(cx), double(cy)},
        {cx < W - 1 && cy >= 1 && blocks(cx + 1, cy - 1), double(cx) + 1, double(cy)},
        {cx < W - 1 && cy < H - 1 && blocks(cx + 1, cy + 1), double(cx) + 1, double(cy) + 1},
        {cx >= 1 && cy < H - 1 && blocks(cx - 1, cy + 1), double(cx), double(cy) + 1},
    };
    for (const Corner& c : corners) {
        if (!c.blocked) continue;
        const double vx = nx - c.x;
        const double vy = ny - c.y;
        const double len = std::sqrt(vx * vx + vy * vy);
        // Strictly nearer than r: moved onto the circle around the corner. A point on
        // the corner itself has no direction to go and stays.
        if (len < r && len > 0.0) {
            nx = c.x + vx / len * r;
            ny = c.y + vy / len * r;
        }
    }
    return {nx - x, ny - y, nx, ny};
}

void Raycaster::cameraCollision() {
    const CollisionResult r = collision(camera.position->x, camera.position->y, camera.radius);
    camera.position->x = r.nx;
    camera.position->y = r.ny;
}

}  // namespace raycaster
