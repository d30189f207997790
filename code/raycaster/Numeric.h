// Float-to-integer conversions of the renderer. They truncate (or floor) like the
// rest of the game for every value the maths normally produces, and give a fixed,
// harmless answer where a plain cast would be undefined: NaN gives 0 and values
// beyond +-2^30 saturate there, so the sum or difference of two results still fits
// in 32 bits. Infinite distances and degenerate rays go through these.
#pragma once

#include <cmath>

namespace raycaster {

inline constexpr double INT_LIMIT = 1073741824.0;  // 2^30

inline int truncToInt(double v) {
    if (v != v) return 0;
    if (v >= INT_LIMIT) return 1 << 30;
    if (v <= -INT_LIMIT) return -(1 << 30);
    return static_cast<int>(v);
}

inline int floorToInt(double v) { return truncToInt(std::floor(v)); }

}  // namespace raycaster
