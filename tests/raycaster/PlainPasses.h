// The floor, ceiling and wall passes written the plain way (a pixel at a time, every
// conversion checked, every texel fogged on its own), as the renderer's picture is
// defined: the tests compare the renderer's faster passes with these, pixel for pixel.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "code/raycaster/MapInterface.h"
#include "code/raycaster/Numeric.h"
#include "code/raycaster/PixelOps.h"

namespace raycaster::test {

// The camera as the plain passes see it: column i's ray is direction + plane x cameraX, with
// cameraX running from -1 at the left edge to just under 1. Only the wall pass reads fog, and
// hScale only scales wall heights.
struct PlainView {
    int W = 0, H = 0;
    platform::Point position, direction, plane;
    bool fog = true;
    double hScale = 1.0;
};

// What the passes leave: the picture (W x H, rows top to bottom), the per-column
// wall distances and each column's ray (direction, end of its walk).
struct PlainFrame {
    std::vector<uint32_t> pixels;
    // One perpendicular wall distance per column, infinity where the ray met no wall image.
    std::vector<double> zBuffer;
    // rayClips holds the point where the ray met the wall, or (inf, inf) when it met none.
    std::vector<platform::Point> rayDirections, rayClips;
};

namespace plain {

inline uint32_t wrappedTexel(const platform::BitmapData& image, double fracX, double fracY) {
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0) return 0;
    // The mask keeps the index inside 0..w-1 even for negative fractions; for a 16-wide image,
    // fracX = -0.25 gives -4 & 15 = 12, a wrap to the image's right side. An image with no pixels
    // gives texel 0.
    const int tx = truncToInt(fracX * w) & (w - 1);
    const int ty = truncToInt(fracY * h) & (h - 1);
    return image.data()[size_t(ty) * size_t(w) + size_t(tx)];
}

// Rows top to bottom; each writes its floor texel on its own row and its ceiling
// texel on the mirrored row, where the cell (or the map's default) has an image.
inline void floorCeiling(const MapInterface& map, const PlainView& v, uint32_t* out) {
    const int W = v.W, H = v.H;
    const double rayDirX0 = v.direction.x - v.plane.x, rayDirY0 = v.direction.y - v.plane.y;
    const double rayDirX1 = v.direction.x + v.plane.x, rayDirY1 = v.direction.y + v.plane.y;
    for (int y = 0; y < H; ++y) {
        // For H = 40: row 39 has p = 19, so rowDistance is 20/19. Row 0 has p = -20, so
        // rowDistance is -1. Row 20 has p = 0, so rowDistance is +inf and fogFactor is 0; the
        // tests expect the middle rows to come out black.
        const int p = truncToInt(y - H * 0.5);
        const double rowDistance = 0.5 * H / p;
        const double fogFactor = (1.0 / rowDistance) * (1.0 / rowDistance);
        // The step spreads one row's floor points evenly from the leftmost ray (direction - plane)
        // to the rightmost over W columns.
        const double stepX = (rayDirX1 - rayDirX0) * rowDistance / W;
        const double stepY = (rayDirY1 - rayDirY0) * rowDistance / W;
        double floorX = v.position.x + rowDistance * rayDirX0;
        double floorY = v.position.y + rowDistance * rayDirY0;
        for (int x = 0; x < W; ++x) {
            const int cellX = truncToInt(floorX), cellY = truncToInt(floorY);
            // A cell with no record falls back to both of the map's defaults.
            const auto tile = map.getTile(cellX, cellY);
            const platform::BitmapData* floor =
                tile && tile->floorTexture ? tile->floorTexture : map.defaultFloorTexture.get();
            const platform::BitmapData* ceil = tile && tile->ceilTexture ? tile->ceilTexture : map.defaultCeilTexture.get();
            const double fracX = floorX - cellX, fracY = floorY - cellY;
            // Fog here ignores v.fog. The bottom half runs later and overwrites the mirrored
            // writes of the top half, so a pixel keeps an earlier write only where a later row has
            // no image.
            if (floor) out[size_t(y) * W + x] = OPAQUE_BLACK | fogUnit(wrappedTexel(*floor, fracX, fracY), fogFactor);
            if (ceil)
                out[size_t(H - y - 1) * W + x] = OPAQUE_BLACK | fogUnit(wrappedTexel(*ceil, fracX, fracY), fogFactor);
            floorX += stepX;
            floorY += stepY;
        }
    }
}

inline void walls(const MapInterface& map, const PlainView& v, uint32_t* out, PlainFrame& frame) {
    constexpr double INF = std::numeric_limits<double>::infinity();
    const int W = v.W, H = v.H;
    const MapSize size = map.getSize();
    const platform::Point P = v.position;
    auto& zBuffer = frame.zBuffer;
    zBuffer.assign(size_t(W), 0.0);
    frame.rayDirections.assign(size_t(W), {});
    frame.rayClips.assign(size_t(W), {});
    for (int i = 0; i < W; ++i) {
        const double cameraX = 2.0 * i / W - 1.0;
        const double rayDirX = v.direction.x + v.plane.x * cameraX;
        const double rayDirY = v.direction.y + v.plane.y * cameraX;
        frame.rayDirections[size_t(i)] = {rayDirX, rayDirY};
        int64_t mapX = truncToInt(P.x), mapY = truncToInt(P.y);
        platform::Point clip = P;
        const double deltaDistX = std::abs(1.0 / rayDirX), deltaDistY = std::abs(1.0 / rayDirY);
        const int stepX = rayDirX < 0 ? -1 : 1, stepY = rayDirY < 0 ? -1 : 1;
        const platform::BitmapData* texture = nullptr;
        int side = 0;
        double wallX = 0.0;
        for (;;) {
            // Distances are recomputed from the current clip point at every step rather than
            // accumulated. An axis the ray does not move along stays at infinity, so it is never
            // chosen.
            double sideDistX = INF, sideDistY = INF;
            if (rayDirX != 0.0)
                sideDistX = (rayDirX < 0 ? clip.x - double(mapX) : double(mapX) + 1.0 - clip.x) * deltaDistX;
            if (rayDirY != 0.0)
                sideDistY = (rayDirY < 0 ? clip.y - double(mapY) : double(mapY) + 1.0 - clip.y) * deltaDistY;
            const double t = std::min(sideDistX, sideDistY);
            clip.x += rayDirX * t;
            clip.y += rayDirY * t;
            // A tie steps in y. wallX is the hit point's fraction along the face it crossed.
            if (sideDistY > sideDistX) {
                mapX += stepX;
                side = 0;
                wallX = clip.y - double(mapY);
            } else {
                mapY += stepY;
                side = 1;
                wallX = clip.x - double(mapX);
            }
            // Any step that leaves the map bounds, or reaches a cell with no record, ends the walk
            // with no wall. A camera outside the map therefore sees no walls.
            if (mapX < 0 || mapX >= size.mapWidth || mapY < 0 || mapY >= size.mapHeight) break;
            const auto tile = map.getTile(int32_t(mapX), int32_t(mapY));
            if (!tile) break;
            // Cells without a wall image are passed through, whatever their other fields say.
            if (tile->wallTexture) {
                texture = tile->wallTexture;
                break;
            }
        }
        frame.rayClips[size_t(i)] = texture ? clip : platform::Point{INF, INF};
        if (!texture) {
            zBuffer[size_t(i)] = INF;
            continue;
        }
        // For example, from P.x = 3.5 along +x to cell mapX = 5, the distance is (5 - 3.5 + 0) /
        // rayDirX.
        const double perpWallDist = side == 0 ? (double(mapX) - P.x + (1 - stepX) / 2) / rayDirX
                                              : (double(mapY) - P.y + (1 - stepY) / 2) / rayDirY;
        zBuffer[size_t(i)] = perpWallDist;
        const double lineHeight = H / perpWallDist * v.hScale;
        const int drawStart = truncToInt((H - lineHeight) * 0.5);
        const int drawEnd = truncToInt((H + lineHeight) * 0.5);
        const int texX = truncToInt(texture->width() * wallX);
        const double f = (1.0 / perpWallDist) * (1.0 / perpWallDist);
        for (int y = std::max(0, drawStart); y < std::min(drawEnd, H); ++y) {
            // tv is measured from the unclamped drawStart, so a wall taller than the view still
            // samples the texture rows that belong on screen.
            const double tv = (y - drawStart) / (double(drawEnd) - double(drawStart));
            uint32_t color = texel(*texture, texX, truncToInt(texture->height() * tv));
            // Walls are fogged only when fog is on and farther than 1. The factor is the inverse
            // squared distance.
            if (v.fog && perpWallDist > 1.0) color = fogWithFactor(color, f);
            out[size_t(y) * W + i] = OPAQUE_BLACK | (color & 0x00FFFFFFu);
        }
    }
}

}  // namespace plain

// The picture of the floor, ceiling and wall passes over a black frame.
inline PlainFrame plainFrame(const MapInterface& map, const PlainView& v) {
    PlainFrame f;
    // The frame starts opaque black. Floor and ceiling go first so that walls overwrite them. The
    // wall pass also fills the frame's distances and rays.
    f.pixels.assign(size_t(v.W) * size_t(v.H), OPAQUE_BLACK);
    plain::floorCeiling(map, v, f.pixels.data());
    plain::walls(map, v, f.pixels.data(), f);
    return f;
}

}  // namespace raycaster::test
