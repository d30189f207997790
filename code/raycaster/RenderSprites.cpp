// Sprite pass: measures the visible sprites, sorts the list far to near, projects
// each onto the camera plane and draws it as a square scaled by its depth, column by
// column where it is nearer than the wall of that column. Colour 0 is transparent.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "code/raycaster/Numeric.h"
#include "code/raycaster/PixelOps.h"
#include "code/raycaster/Raycaster.h"

namespace raycaster {

namespace {

// Larger than any screen; keeps the integer texel maths of a sprite right in front
// of the camera inside 64 bits.
constexpr int MAX_SPRITE_SIZE = 1 << 20;

// Sort key, far first: a sprite never measured (or at a NaN distance) counts as
// farthest, so the order is a strict one whatever the values.
double sortKey(const Sprite& s) {
    if (!s.distance || std::isnan(*s.distance)) return std::numeric_limits<double>::infinity();
    return *s.distance;
}

// In place, stable, without allocating; the list is short and nearly sorted from
// one frame to the next.
void sortFarToNear(std::vector<std::shared_ptr<Sprite>>& list) {
    for (size_t i = 1; i < list.size(); ++i) {
        std::shared_ptr<Sprite> moving = std::move(list[i]);
        const double key = sortKey(*moving);
        size_t j = i;
        for (; j > 0 && sortKey(*list[j - 1]) < key; --j) list[j] = std::move(list[j - 1]);
        list[j] = std::move(moving);
    }
}

}  // namespace

void Raycaster::renderSprites() {
    const int W = screenWidth;
    const int H = screenHeight;
    const platform::Point P = *camera.position;
    const platform::Point dir = camera.direction;
    const platform::Point plane = camera.plane;
    platform::BitmapData& target = *_bitmap;
    uint32_t* out = target.data();

    for (const auto& s : sprites)
        if (s->visible) s->distance = (P.y - s->y) * (P.y - s->y) + (P.x - s->x) * (P.x - s->x);
    sortFarToNear(sprites);

    // Inverse of the camera matrix [plane dir]; the same for every sprite.
    const double invDet = 1.0 / (plane.x * dir.y - dir.x * plane.y);
    for (const auto& s : sprites) {
        if (!s->visible) continue;
        // Sprite position relative to the camera, then in camera space: transformX
        // across the view, transformY the depth along it (the unit of zBuffer).
        const double spriteX = s->x - P.x;
        const double spriteY = s->y - P.y;
        const double transformX = invDet * (dir.y * spriteX - dir.x * spriteY);
        const double transformY = invDet * (plane.x * spriteY - plane.y * spriteX);
        const int spriteScreenX = floorToInt(W / 2.0 * (1.0 + transformX / transformY));
        s->screenX = spriteScreenX;

        const std::shared_ptr<platform::BitmapData> image = s->get_bitmapData();
        if (!image) continue;
        if (!(transformY > 0.0)) continue;  // on or behind the camera plane: nothing to draw

        // A square of side size pixels centred on the middle row and on screenX.
        const int size = std::min(floorToInt(std::abs(H / transformY)), MAX_SPRITE_SIZE);
        if (size <= 0) continue;
        const double half = size / 2.0;
        const int drawStartY = std::max(0, floorToInt(H / 2.0 - half));
        const int drawEndY = std::min(floorToInt(half + H / 2.0), H);
        const int drawStartX = std::max(0, floorToInt(spriteScreenX - half));
        const int drawEndX = std::min(floorToInt(spriteScreenX + half), W);
        const int imageWidth = image->width();
        const int64_t imageHeight = image->height();
        const double left = spriteScreenX - half;

        // Texel row of each screen row, the same in every stripe:
        // floor((2y - H + size) * imageHeight / (2 size)), in 1/128 steps.
        int* texYOfRow = _spriteTexY.data();
        for (int y = drawStartY; y < drawEndY; ++y) {
            const int64_t scaled = (int64_t(2) * y - H + size) * imageHeight * 128;
            texYOfRow[y] = floorToInt(double(scaled) / size / 256.0);
        }
        for (int stripe = drawStartX; stripe < drawEndX; ++stripe) {
            // Not drawn where the column's wall is as near or nearer (strict test).
            if (!(transformY < zBuffer[size_t(stripe)])) continue;
            // Texel column in 1/256 steps: floor((stripe - left) * imageWidth / size).
            const int texX = floorToInt(truncToInt((stripe - left) * 256.0 * imageWidth / size) * 0.00390625);
            if (texX < 0 || texX >= imageWidth) continue;  // reads as 0: nothing to draw
            for (int y = drawStartY; y < drawEndY; ++y) {
                const uint32_t color = texel(*image, texX, texYOfRow[y]);
                if (color != 0) out[size_t(y) * W + stripe] = color | OPAQUE_BLACK;
            }
        }
    }
}

}  // namespace raycaster
