// Floor and ceiling pass: each pixel row is one distance on the floor plane; the
// row's line across the floor is walked point by point, and each point's cell gives
// the floor texel for that row and the ceiling texel for the mirrored row. Both are
// fogged by the row's distance, whatever the fog flag says.
//
// Rows are visited top to bottom and every row writes its own row and its mirror,
// so a lower row (visited after its mirror) has the last word on both, except where
// it finds no image. The pass therefore works in mirrored pairs: the lower row
// first, noting the columns where it found no image, and the upper row only for
// those columns. The picture is the one the top-to-bottom order gives.
#include <cmath>

#include "code/raycaster/Numeric.h"
#include "code/raycaster/PixelOps.h"
#include "code/raycaster/Raycaster.h"

namespace raycaster {

namespace {

constexpr uint8_t NO_FLOOR = 1;  // the row's own pixel got no floor texel
constexpr uint8_t NO_CEIL = 2;   // the mirrored pixel got no ceiling texel

// Texel of a wrapped coordinate: int(frac * size) AND (size - 1), which lies inside
// any non-empty image; an empty image reads as 0.
inline uint32_t wrappedTexel(const platform::BitmapData& image, double fracX, double fracY) {
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0) return 0;
    const int tx = truncToInt(fracX * w) & (w - 1);
    const int ty = truncToInt(fracY * h) & (h - 1);
    return image.data()[size_t(ty) * size_t(w) + size_t(tx)];
}

}  // namespace

// Casts row y. With onlyWhere, writes only the pixels whose flags say the later row
// of the pair left them without a texel; with missing, records where this row found
// no image.
void Raycaster::castFloorRow(int y, const uint8_t* onlyWhere, uint8_t* missing) {
    const int W = screenWidth;
    const int H = screenHeight;
    const platform::Point P = *camera.position;
    const platform::BitmapData* defaultFloor = map->defaultFloorTexture.get();
    const platform::BitmapData* defaultCeil = map->defaultCeilTexture.get();

    // Rays of the leftmost and the rightmost column.
    const double rayDirX0 = camera.direction.x - camera.plane.x;
    const double rayDirY0 = camera.direction.y - camera.plane.y;
    const double rayDirX1 = camera.direction.x + camera.plane.x;
    const double rayDirY1 = camera.direction.y + camera.plane.y;

    // Row offset from the horizon (truncated toward zero); the eye is at half height.
    const int p = truncToInt(y - H * 0.5);
    // Distance of this row's floor line: +inf at the horizon, negative above it; its
    // magnitude is at least 1, so the fog factor lies in [0, 1].
    const double rowDistance = 0.5 * H / p;
    const double fogFactor = (1.0 / rowDistance) * (1.0 / rowDistance);
    const double floorStepX = (rayDirX1 - rayDirX0) * rowDistance / W;
    const double floorStepY = (rayDirY1 - rayDirY0) * rowDistance / W;
    double floorX = P.x + rowDistance * rayDirX0;
    double floorY = P.y + rowDistance * rayDirY0;
    uint32_t* floorRow = _bitmap->data() + size_t(y) * W;
    uint32_t* ceilRow = _bitmap->data() + size_t(H - y - 1) * W;

    // Neighbouring points mostly share a cell: look a cell up only when it changes.
    int lastCellX = 0, lastCellY = 0;
    bool haveCell = false;
    const platform::BitmapData* floorImage = nullptr;
    const platform::BitmapData* ceilImage = nullptr;

    for (int x = 0; x < W; ++x) {
        const int cellX = truncToInt(floorX);
        const int cellY = truncToInt(floorY);
        if (!haveCell || cellX != lastCellX || cellY != lastCellY) {
            const std::optional<TileInfo> tile = map->getTile(cellX, cellY);
            floorImage = tile && tile->floorTexture ? tile->floorTexture : defaultFloor;
            ceilImage = tile && tile->ceilTexture ? tile->ceilTexture : defaultCeil;
            lastCellX = cellX, lastCellY = cellY, haveCell = true;
        }
        const double fracX = floorX - cellX;
        const double fracY = floorY - cellY;
        const uint8_t wanted = onlyWhere ? uint8_t(onlyWhere[x] << 1 | onlyWhere[x] >> 1) : uint8_t(NO_FLOOR | NO_CEIL);
        uint8_t found = 0;
        // The upper row's floor lands where the lower row had no ceiling, and the
        // other way round: hence the swapped flags above.
        if (floorImage && (wanted & NO_FLOOR)) {
            floorRow[x] = OPAQUE_BLACK | fogUnit(wrappedTexel(*floorImage, fracX, fracY), fogFactor);
            found |= NO_FLOOR;
        }
        if (ceilImage && (wanted & NO_CEIL)) {
            ceilRow[x] = OPAQUE_BLACK | fogUnit(wrappedTexel(*ceilImage, fracX, fracY), fogFactor);
            found |= NO_CEIL;
        }
        if (missing) missing[x] = uint8_t((NO_FLOOR | NO_CEIL) & ~found);
        floorX += floorStepX;
        floorY += floorStepY;
    }
}

void Raycaster::renderFloorCeiling() {
    const int H = screenHeight;
    const int W = screenWidth;
    uint8_t* missing = _floorMissing.data();
    for (int upper = 0; upper < H - 1 - upper; ++upper) {
        const int lower = H - 1 - upper;
        castFloorRow(lower, nullptr, missing);
        bool anyMissing = false;
        for (int x = 0; x < W; ++x) anyMissing |= missing[x] != 0;
        if (anyMissing) castFloorRow(upper, missing, nullptr);
    }
    // With an odd height the middle row is its own mirror.
    if (H % 2 == 1) castFloorRow(H / 2, nullptr, nullptr);
}

}  // namespace raycaster
