// Renderer core: construction, the field of view, the frame's steps and the wall
// pass (one ray per pixel column walked through the grid cell by cell).
#include "code/raycaster/Raycaster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "code/raycaster/Numeric.h"
#include "code/raycaster/PixelOps.h"

namespace raycaster {

namespace {

constexpr double PI = 3.141592653589793;
constexpr double INF = std::numeric_limits<double>::infinity();
// Half-width of the camera plane, whatever the field of view.
constexpr double PLANE_HALF_WIDTH = 0.6;

}  // namespace

Raycaster::Raycaster(int32_t screenWidth, int32_t screenHeight, double fov, std::shared_ptr<MapInterface> map)
    : platform::Bitmap(std::make_shared<platform::BitmapData>(std::max(0, screenWidth), std::max(0, screenHeight), false)),
      screenWidth(std::max(0, screenWidth)),
      screenHeight(std::max(0, screenHeight)),
      map(std::move(map)),
      _bitmap(bitmapData()) {
    if (!this->map) throw std::invalid_argument("Raycaster: no map");
    if (!this->map->cameraPosition) throw std::invalid_argument("Raycaster: the map has no camera position");
    camera.rays.assign(static_cast<size_t>(this->screenWidth), Ray{});
    camera.position = this->map->cameraPosition;
    zBuffer.assign(static_cast<size_t>(this->screenWidth), 0.0);
    _floorMissing.assign(static_cast<size_t>(this->screenWidth), 0);
    _spriteTexY.assign(static_cast<size_t>(this->screenHeight), 0);
    buildRowFog();
    set_fov(fov);
}

double Raycaster::set_fov(double v) {
    fov_rad = PI * v / 180.0;
    camera.planeDistance = (1.0 / std::sin(fov_rad / 2.0)) * std::cos(fov_rad / 2.0);
    _fov = v;
    return v;
}

uint32_t Raycaster::fogColor(uint32_t color, double distance) {
    const double f = (1.0 / distance) * (1.0 / distance);
    return fogWithFactor(color, f);
}

void Raycaster::addSprite(const std::shared_ptr<Sprite>& s) {
    if (!s) return;
    s->_raycaster = this;
    sprites.push_back(s);
}

void Raycaster::removeSprite(const std::shared_ptr<Sprite>& s) {
    if (!s) return;
    s->_raycaster = nullptr;
    auto it = std::find(sprites.begin(), sprites.end(), s);
    if (it != sprites.end()) sprites.erase(it);
}

void Raycaster::render() {
    std::fill(_bitmap->pixels().begin(), _bitmap->pixels().end(), OPAQUE_BLACK);

    const double a = camera.angle;
    const double d = camera.planeDistance;
    camera.direction.x = d * std::cos(a);
    camera.direction.y = d * std::sin(a);
    camera.plane.x = PLANE_HALF_WIDTH * std::cos(a + PI / 2.0);
    camera.plane.y = PLANE_HALF_WIDTH * std::sin(a + PI / 2.0);

    renderFloorCeiling();
    renderWalls();
    renderSprites();
}

void Raycaster::renderWalls() {
    const int W = screenWidth;
    const int H = screenHeight;
    const MapSize size = map->getSize();
    const platform::Point P = *camera.position;
    const int camCellX = truncToInt(P.x);
    const int camCellY = truncToInt(P.y);
    uint32_t* out = _bitmap->data();

    for (int i = 0; i < W; ++i) {
        Ray& ray = camera.rays[static_cast<size_t>(i)];
        // Column i's point on the camera plane, -1 at the left edge to +1 at the right.
        const double cameraX = 2.0 * i / W - 1.0;
        const double rayDirX = camera.direction.x + camera.plane.x * cameraX;
        const double rayDirY = camera.direction.y + camera.plane.y * cameraX;
        ray.direction = {rayDirX, rayDirY};

        // 64-bit cell indices: the walk may start far outside the map and step once more.
        int64_t mapX = camCellX;
        int64_t mapY = camCellY;
        ray.clip = P;
        // Ray length per grid cell crossed along each axis; a zero component never
        // reaches a grid line of its axis.
        const double deltaDistX = std::abs(1.0 / rayDirX);
        const double deltaDistY = std::abs(1.0 / rayDirY);
        const int stepX = rayDirX < 0 ? -1 : 1;
        const int stepY = rayDirY < 0 ? -1 : 1;

        const platform::BitmapData* texture = nullptr;
        int side = 0;
        double wallX = 0.0;
        // Ends: every turn steps one axis by its fixed sign, so the walk leaves the
        // map (or the cells the map has) after at most its width plus height turns.
        for (;;) {
            // Distance from the ray's current point to the next grid line of each
            // axis, measured afresh from that point at every turn.
            double sideDistX = INF;
            if (rayDirX != 0.0)
                sideDistX = (rayDirX < 0 ? ray.clip.x - double(mapX) : double(mapX) + 1.0 - ray.clip.x) * deltaDistX;
            double sideDistY = INF;
            if (rayDirY != 0.0)
                sideDistY = (rayDirY < 0 ? ray.clip.y - double(mapY) : double(mapY) + 1.0 - ray.clip.y) * deltaDistY;
            const double t = std::min(sideDistX, sideDistY);
            ray.clip.x += rayDirX * t;
            ray.clip.y += rayDirY * t;
            if (sideDistY > sideDistX) {
                mapX += stepX;  // crossed a vertical grid line
                side = 0;
                wallX = ray.clip.y - double(mapY);
            } else {
                mapY += stepY;  // crossed a horizontal one; a tie steps y
                side = 1;
                wallX = ray.clip.x - double(mapX);
            }
            if (mapX < 0 || mapX >= size.mapWidth || mapY < 0 || mapY >= size.mapHeight) break;
            const std::optional<TileInfo> tile = map->getTile(int32_t(mapX), int32_t(mapY));
            // A map whose columns are shorter than its declared size has no record
            // here: the missing cell counts as the outside.
            if (!tile) break;
            if (tile->wallTexture) {
                texture = tile->wallTexture;
                break;
            }
        }

        if (!texture) {
            ray.clip = {INF, INF};
            zBuffer[static_cast<size_t>(i)] = INF;
            continue;
        }

        // Distance from the camera plane to the wall face, along the view direction.
        const double perpWallDist = side == 0 ? (double(mapX) - P.x + (1 - stepX) / 2) / rayDirX
                                              : (double(mapY) - P.y + (1 - stepY) / 2) / rayDirY;
        zBuffer[static_cast<size_t>(i)] = perpWallDist;

        const double lineHeight = H / perpWallDist * hScale;
        const int drawStart = truncToInt((H - lineHeight) * 0.5);
        const int drawEnd = truncToInt((H + lineHeight) * 0.5);
        const int yFrom = std::max(0, drawStart);
        const int yTo = std::min(drawEnd, H);
        if (yFrom >= yTo) continue;

        const int texW = texture->width();
        const int texH = texture->height();
        const int texX = truncToInt(texW * wallX);
        const bool fogged = fog && perpWallDist > 1.0;
        const double f = (1.0 / perpWallDist) * (1.0 / perpWallDist);
        // Unclamped slice ends, so a slice taller than the bitmap shows the texture's middle.
        const double sliceHeight = double(drawEnd) - double(drawStart);
        uint32_t* column = out + i;
        if (texX < 0 || texX >= texW) {
            // Every texel of a column outside the texture reads as 0.
            for (int y = yFrom; y < yTo; ++y) column[size_t(y) * W] = OPAQUE_BLACK;
            continue;
        }
        // A near wall shows each texel on several rows in a row: fog it once.
        const uint32_t* texColumn = texture->data() + texX;
        int lastTexY = std::numeric_limits<int>::min();  // no texel row is this
        uint32_t shown = 0;
        for (int y = yFrom; y < yTo; ++y) {
            const double v = (y - drawStart) / sliceHeight;
            const int texY = truncToInt(texH * v);
            if (texY != lastTexY) {
                lastTexY = texY;
                uint32_t color = texY >= 0 && texY < texH ? texColumn[size_t(texY) * size_t(texW)] : 0;
                if (fogged) color = fogUnit(color, f);
                shown = OPAQUE_BLACK | (color & 0x00FFFFFFu);
            }
            column[size_t(y) * W] = shown;
        }
    }
}

}  // namespace raycaster
