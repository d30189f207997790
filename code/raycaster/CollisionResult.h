// What Raycaster::collision returns: the corrected point and the correction.
#pragma once

namespace raycaster {

struct CollisionResult {
    double dx = 0.0;  // nx - x
    double dy = 0.0;  // ny - y
    double nx = 0.0;
    double ny = 0.0;
};

}  // namespace raycaster
