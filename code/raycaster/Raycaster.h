// The first-person renderer: draws a grid map seen from a camera into a bitmap of
// its own, redrawn completely on every render(): floor and ceiling one pixel row at a
// time, textured walls one ray per pixel column, then billboard sprites tested
// against the walls' per-column depth. It also pushes the camera out of walls.
// It reads the map only through MapInterface and changes nothing in it but the
// coordinates of the camera position. It is itself the display object that shows
// its picture; make it with std::make_shared to place it on the display list.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "code/raycaster/Camera.h"
#include "code/raycaster/CollisionResult.h"
#include "code/raycaster/MapInterface.h"
#include "code/raycaster/Sprite.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

namespace raycaster {

class Raycaster : public platform::Bitmap {
public:
    // screenWidth x screenHeight pixels, fov in degrees. The map must have a camera
    // position (throws std::invalid_argument otherwise): the camera moves that point.
    Raycaster(int32_t screenWidth, int32_t screenHeight, double fov, std::shared_ptr<MapInterface> map);

    Camera camera;
    // Walls farther than 1 are darkened (the floor and ceiling always are).
    bool fog = true;
    // The world sprites; every render() sorts this list in place, far to near.
    std::vector<std::shared_ptr<Sprite>> sprites;
    // Field of view in radians, kept by set_fov.
    double fov_rad = 0.0;
    const int32_t screenWidth;
    const int32_t screenHeight;
    const std::shared_ptr<MapInterface> map;
    // Wall height factor.
    double hScale = 1.0;
    // Per column, the perpendicular distance of the wall drawn there; +inf where the
    // ray left the map.
    std::vector<double> zBuffer;

    // Degrees. The plane's half-width stays 0.6, so the field actually seen is
    // 2 atan(0.6 tan(fov / 2)). Takes effect at the next render().
    double get_fov() const { return _fov; }
    double set_fov(double v);

    // The point (x, y) pushed out of blocking neighbour cells and the map's border
    // for a circle of the given radius (below 0.5). A point whose cell lies outside
    // the map, or that is not finite, is returned unchanged.
    CollisionResult collision(double x, double y, double radius) const;
    // Moves the camera position out of blocking cells.
    void cameraCollision();

    void addSprite(const std::shared_ptr<Sprite>& s);
    // Removes the first occurrence of s; nothing when it is not in the list.
    void removeSprite(const std::shared_ptr<Sprite>& s);

    // Scales alpha, red, green and blue each by (1 / distance)^2, keeping the low
    // 8 bits of each truncated product.
    static uint32_t fogColor(uint32_t color, double distance);

    // Draws one frame into the bitmap.
    void render();

private:
    void buildRowFog();
    void renderFloorCeiling();
    void castFloorRow(int y, const uint8_t* onlyWhere, uint8_t* missing);
    // One floor row's line: its first point, the step from column to column, its
    // fog table (see _rowFog).
    struct Row {
        int y;
        double floorX, floorY, stepX, stepY;
        const uint8_t* fog;
    };
    // CHECKED: the conversions saturate; WHOLE: no onlyWhere (every pixel of the row).
    template <bool CHECKED, bool WHOLE>
    void castFloorSpan(const Row& row, const uint8_t* onlyWhere, uint8_t* missing);
    void renderWalls();
    void renderSprites();

    // The picture drawn into (opaque, screenWidth x screenHeight), the one the
    // Bitmap base shows; held here too so a frame never draws into another one.
    std::shared_ptr<platform::BitmapData> _bitmap;
    // Per column, what the floor pass found no image for (see FloorCeiling.cpp).
    std::vector<uint8_t> _floorMissing;
    // The floor pass's fog depends on the row alone: for each row offset from the
    // horizon, 256 entries (a channel value fogged by that row's factor).
    std::vector<uint8_t> _rowFog;
    // Per row, the texel row of the sprite being drawn.
    std::vector<int> _spriteTexY;
    double _fov = 0.0;
};

}  // namespace raycaster
