// The vector content of a Sprite or Shape, reduced to what the game draws: filled
// rectangles, in a solid colour or with a bitmap. Commands are kept and drawn every
// frame in the order given; there are no lines.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Geom.h"

namespace platform {

class BitmapData;
class CoverageBuilder;
class Renderer;
struct RenderState;

class Graphics {
public:
    struct Fill {
        uint32_t color = 0;      // 0xRRGGBB, for solid fills
        double alpha = 1.0;      // 0..1, for solid fills
        std::shared_ptr<BitmapData> bitmap;  // set for bitmap fills
        Matrix matrix;           // bitmap space to shape space
        bool repeat = true;      // tile the bitmap; otherwise its edge pixels extend
        bool smooth = false;     // accepted; drawing is always nearest-neighbour
        std::vector<Rectangle> rects;
    };

    // Starts a solid fill; rectangles drawn until endFill (or the next begin) use it.
    void beginFill(uint32_t color, double alpha = 1.0);
    // Starts a fill with a picture placed by matrix (none: at the origin, unscaled).
    void beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const std::optional<Matrix>& matrix = std::nullopt,
                         bool repeat = true, bool smooth = false);
    // Adds a rectangle to the current fill; without a fill it shows nothing.
    // Negative sizes extend to the left or up. Rectangles are drawn one by one, so
    // where two of one translucent fill overlap, the overlap is covered twice.
    void drawRect(double x, double y, double width, double height);
    void endFill();
    // Drops every fill.
    void clear();

    const std::vector<Fill>& fills() const { return _fills; }
    // Every rectangle edge and bitmap placement on whole units, unscaled or scaled by
    // whole numbers, unrotated.
    bool alignedToUnits() const;
    // The box around every rectangle drawn, or none.
    std::optional<Rectangle> bounds() const;

    // Draws every fill, in target coordinates given by state (for the Sprite or Shape
    // that holds it).
    void render(Renderer& renderer, const RenderState& state) const;
    // Adds every rectangle to a mask's coverage.
    void cover(CoverageBuilder& coverage, const Matrix& toTarget) const;

private:
    std::vector<Fill> _fills;
    bool _filling = false;
};

}  // namespace platform
