// The renderer's camera record and its per-column rays. Users steer by writing
// angle and the coordinates of position; direction, plane and the rays are
// rewritten by every render().
#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "platform/Geom.h"

namespace raycaster {

// One ray per pixel column, reused every frame.
struct Ray {
    explicit Ray(platform::Point dir = {}) : direction(dir) {}

    platform::Point direction;
    // Where the ray's walk through the grid ended; (+inf, +inf) after a ray that left
    // the map (and before the first frame).
    platform::Point clip{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
};

struct Camera {
    // Collision radius in cells.
    double radius = 0.3;
    // Camera plane vector (half-width 0.6), set by render().
    platform::Point plane;
    // The map's cameraPosition object itself.
    std::shared_ptr<platform::Point> position;
    // View direction of length planeDistance, set by render().
    platform::Point direction;
    // Radians; 0 faces +x, pi/2 faces +y.
    double angle = 1.0471975511965976;
    double planeDistance = 1.0;
    // One per column, in column order.
    std::vector<Ray> rays;
};

}  // namespace raycaster
