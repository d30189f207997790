// Process-wide conveniences of the platform: the millisecond timer and the one random
// generator. (The running application is platform/app's: Application::current.)
#pragma once

#include <cstdint>

namespace platform {

class Lib {
public:
    // Milliseconds on the native module's clock (since it started), as an integer; on
    // the frame-counted clock while FixedStep is on.
    static int getTimer();

    // Uniform in [0, 1), from one generator for the whole process, seeded from the
    // clock and the process id at first use.
    static double random();
    // Reseeds the generator (tests that want a fixed sequence).
    static void seedRandom(uint64_t seed);
};

}  // namespace platform
