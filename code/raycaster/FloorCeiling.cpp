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
#include <limits>

#include "code/raycaster/Numeric.h"
#include "code/raycaster/PixelOps.h"
#include "code/raycaster/Raycaster.h"

namespace raycaster {

namespace {

constexpr uint8_t NO_FLOOR = 1;  // the row's own pixel got no floor texel
constexpr uint8_t NO_CEIL = 2;   // the mirrored pixel got no ceiling texel

// Inside this the conversions of a row's points need no saturation (truncToInt's
// limit is twice as far); rows reaching past it, or not finite, take the checked ones.
constexpr double PLAIN_RANGE = INT_LIMIT / 2;

// An image as the pass reads it. Texel of a wrapped coordinate: int(frac * size) AND
// (size - 1), which lies inside any non-empty image; an empty image reads as 0.
struct Sampler {
    const uint32_t* data = nullptr;
    int w = 0, h = 0;
    double width = 0, height = 0;
    bool present = false;

    explicit Sampler(const platform::BitmapData* image) {
        if (!image) return;
        present = true;
        if (image->width() <= 0 || image->height() <= 0) return;
        data = image->data();
        w = image->width();
        h = image->height();
        width = w;
        height = h;
    }
    // Unchecked, the fractions must lie in (-1, 1) (a point in the plain range), so
    // that fraction times size is well inside int. Checked, they may be anything: a
    // point beyond the saturated cell, or not a number.
    template <bool CHECKED>
    uint32_t texel(double fracX, double fracY) const {
        if (!data) return 0;
        const int tx = (CHECKED ? truncToInt(fracX * width) : static_cast<int>(fracX * width)) & (w - 1);
        const int ty = (CHECKED ? truncToInt(fracY * height) : static_cast<int>(fracY * height)) & (h - 1);
        return data[size_t(ty) * size_t(w) + size_t(tx)];
    }
};

// The texel as drawn: red, green and blue through the row's fog table, opaque.
inline uint32_t fogged(uint32_t texel, const uint8_t* fog) {
    return OPAQUE_BLACK | uint32_t(fog[texel & 0xFFu]) | uint32_t(fog[(texel >> 8) & 0xFFu]) << 8 |
           uint32_t(fog[(texel >> 16) & 0xFFu]) << 16;
}

}  // namespace

void Raycaster::buildRowFog() {
    // Per row offset p from the horizon: each channel value c fogged by the row's
    // factor, int(c * f). A row and its mirror share p's magnitude and the factor.
    const int H = screenHeight;
    _rowFog.resize(size_t(H / 2 + 1) * 256);
    for (int p = 0; p <= H / 2; ++p) {
        // The row's distance is +inf at the horizon (factor 0), and at least 1 away from it.
        const double rowDistance = 0.5 * H / p;
        const double f = (1.0 / rowDistance) * (1.0 / rowDistance);
        for (int c = 0; c < 256; ++c) _rowFog[size_t(p) * 256 + size_t(c)] = uint8_t(static_cast<int>(double(c) * f));
    }
}

// Casts row y. With onlyWhere, writes only the pixels whose flags say the later row
// of the pair left them without a texel; with missing, records where this row found
// no image.
void Raycaster::castFloorRow(int y, const uint8_t* onlyWhere, uint8_t* missing) {
    const int W = screenWidth;
    const int H = screenHeight;
    const platform::Point P = *camera.position;

    // Rays of the leftmost and the rightmost column.
    const double rayDirX0 = camera.direction.x - camera.plane.x;
    const double rayDirY0 = camera.direction.y - camera.plane.y;
    const double rayDirX1 = camera.direction.x + camera.plane.x;
    const double rayDirY1 = camera.direction.y + camera.plane.y;

    // Row offset from the horizon (truncated toward zero); the eye is at half height.
    const int p = truncToInt(y - H * 0.5);
    // Distance of this row's floor line: +inf at the horizon, negative above it.
    const double rowDistance = 0.5 * H / p;
    const double floorStepX = (rayDirX1 - rayDirX0) * rowDistance / W;
    const double floorStepY = (rayDirY1 - rayDirY0) * rowDistance / W;
    const double floorX = P.x + rowDistance * rayDirX0;
    const double floorY = P.y + rowDistance * rayDirY0;
    const bool plain = std::abs(floorX) < PLAIN_RANGE && std::abs(floorY) < PLAIN_RANGE &&
                       std::abs(floorX + floorStepX * W) < PLAIN_RANGE && std::abs(floorY + floorStepY * W) < PLAIN_RANGE;
    const Row row{y, floorX, floorY, floorStepX, floorStepY, _rowFog.data() + size_t(std::abs(p)) * 256};
    if (onlyWhere) {
        if (plain) castFloorSpan<false, false>(row, onlyWhere, missing);
        else castFloorSpan<true, false>(row, onlyWhere, missing);
    } else {
        if (plain) castFloorSpan<false, true>(row, onlyWhere, missing);
        else castFloorSpan<true, true>(row, onlyWhere, missing);
    }
}

template <bool CHECKED, bool WHOLE>
void Raycaster::castFloorSpan(const Row& row, const uint8_t* onlyWhere, uint8_t* missing) {
    const int W = screenWidth;
    const int H = screenHeight;
    const platform::BitmapData* defaultFloor = map->defaultFloorTexture.get();
    const platform::BitmapData* defaultCeil = map->defaultCeilTexture.get();
    uint32_t* floorRow = _bitmap->data() + size_t(row.y) * W;
    uint32_t* ceilRow = _bitmap->data() + size_t(H - row.y - 1) * W;
    const uint8_t* fog = row.fog;

    // Neighbouring points mostly share a cell: look a cell up only when it changes.
    // No conversion gives INT_MIN (the checked ones stop at -2^30).
    int lastCellX = std::numeric_limits<int>::min(), lastCellY = 0;
    Sampler floorImage(nullptr), ceilImage(nullptr);
    uint8_t cellMissing = NO_FLOOR | NO_CEIL;  // what the cell has no image for

    double floorX = row.floorX, floorY = row.floorY;
    for (int x = 0; x < W; ++x, floorX += row.stepX, floorY += row.stepY) {
        const int cellX = CHECKED ? truncToInt(floorX) : static_cast<int>(floorX);
        const int cellY = CHECKED ? truncToInt(floorY) : static_cast<int>(floorY);
        if (cellX != lastCellX || cellY != lastCellY) {
            const std::optional<TileInfo> tile = map->getTile(cellX, cellY);
            floorImage = Sampler(tile && tile->floorTexture ? tile->floorTexture : defaultFloor);
            ceilImage = Sampler(tile && tile->ceilTexture ? tile->ceilTexture : defaultCeil);
            cellMissing = uint8_t((floorImage.present ? 0 : NO_FLOOR) | (ceilImage.present ? 0 : NO_CEIL));
            lastCellX = cellX, lastCellY = cellY;
        }
        const double fracX = floorX - cellX;
        const double fracY = floorY - cellY;
        // The upper row's floor lands where the lower row had no ceiling, and the
        // other way round: hence the swapped flags.
        const uint8_t wanted = WHOLE ? uint8_t(NO_FLOOR | NO_CEIL) : uint8_t(onlyWhere[x] << 1 | onlyWhere[x] >> 1);
        const uint8_t drawn = uint8_t(wanted & ~cellMissing);
        if (drawn & NO_FLOOR) floorRow[x] = fogged(floorImage.texel<CHECKED>(fracX, fracY), fog);
        if (drawn & NO_CEIL) ceilRow[x] = fogged(ceilImage.texel<CHECKED>(fracX, fracY), fog);
        if (missing) missing[x] = uint8_t((NO_FLOOR | NO_CEIL) & ~drawn);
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
