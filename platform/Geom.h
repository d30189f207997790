// Plain geometry records of the platform: points, rectangles, affine matrices and
// colour transforms. Values, not shared objects.
#pragma once

#include <cmath>
#include <cstdint>

namespace platform {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

struct Rectangle {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// Affine transform mapping (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct Matrix {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;

    void identity() { *this = Matrix{}; }
    void translate(double dx, double dy) { tx += dx; ty += dy; }
    void scale(double sx, double sy) { a *= sx; b *= sy; c *= sx; d *= sy; tx *= sx; ty *= sy; }
    // this = this followed by m.
    void concat(const Matrix& m) {
        Matrix r;
        r.a = a * m.a + b * m.c;
        r.b = a * m.b + b * m.d;
        r.c = c * m.a + d * m.c;
        r.d = c * m.b + d * m.d;
        r.tx = tx * m.a + ty * m.c + m.tx;
        r.ty = tx * m.b + ty * m.d + m.ty;
        *this = r;
    }
    Point transformPoint(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Replaces this with its inverse and returns true. A singular matrix (determinant
    // zero or not finite: it flattens the plane, or overflowed) has none: it becomes
    // {0, 0, 0, 0, -tx, -ty}, which maps every point to the origin moved back by the
    // old translation, and the call returns false.
    bool invert() {
        double det = a * d - b * c;
        if (det == 0.0 || !std::isfinite(det)) {
            *this = Matrix{0, 0, 0, 0, -tx, -ty};
            return false;
        }
        Matrix r;
        r.a = d / det;
        r.b = -b / det;
        r.c = -c / det;
        r.d = a / det;
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        *this = r;
        return true;
    }
};

// Extent of a transformed rectangle: the smallest and largest x and y of its four corners.
struct Extent {
    double x0, y0, x1, y1;
};

inline Extent transformedExtent(const Rectangle& r, const Matrix& m) {
    Point p[4] = {m.transformPoint({r.x, r.y}), m.transformPoint({r.x + r.width, r.y}),
                  m.transformPoint({r.x, r.y + r.height}), m.transformPoint({r.x + r.width, r.y + r.height})};
    Extent e{p[0].x, p[0].y, p[0].x, p[0].y};
    for (const Point& q : p) {
        e.x0 = q.x < e.x0 ? q.x : e.x0;
        e.x1 = q.x > e.x1 ? q.x : e.x1;
        e.y0 = q.y < e.y0 ? q.y : e.y0;
        e.y1 = q.y > e.y1 ? q.y : e.y1;
    }
    return e;
}

// Per-channel multiply then offset (offsets in 0..255 units), applied to unpremultiplied ARGB.
struct ColorTransform {
    double redMultiplier = 1.0, greenMultiplier = 1.0, blueMultiplier = 1.0, alphaMultiplier = 1.0;
    double redOffset = 0.0, greenOffset = 0.0, blueOffset = 0.0, alphaOffset = 0.0;

    // The RGB offsets as one 0xRRGGBB value.
    uint32_t color() const {
        auto c = [](double v) { return static_cast<uint32_t>(static_cast<int>(v) & 0xFF); };
        return (c(redOffset) << 16) | (c(greenOffset) << 8) | c(blueOffset);
    }
    // Setting a colour replaces the RGB offsets and zeroes the RGB multipliers (alpha untouched).
    void setColor(uint32_t rgb) {
        redOffset = (rgb >> 16) & 0xFF;
        greenOffset = (rgb >> 8) & 0xFF;
        blueOffset = rgb & 0xFF;
        redMultiplier = greenMultiplier = blueMultiplier = 0.0;
    }
};

}  // namespace platform
