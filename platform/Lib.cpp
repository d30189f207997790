// Process-wide conveniences; see Lib.h.
#include "platform/Lib.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <random>

#include "platform/FixedStep.h"
#include "platform/Native.h"

namespace platform {

namespace {

// Built on the first call only: the steady and system clock counts are XORed into one 64-bit
// value, whose two halves and the process id feed seed_seq.
std::mt19937_64& generator() {
    static std::mt19937_64 rng([] {
        uint64_t clock = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                         uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
        std::seed_seq seq{uint32_t(clock), uint32_t(clock >> 32), uint32_t(getpid())};
        return std::mt19937_64(seq);
    }());
    return rng;
}

}  // namespace

int Lib::getTimer() {
    // Floored, so at 60 frames a second from startMs 0 this reads 16 after one frame and 33 after
    // two.
    if (FixedStep::on()) return int(std::floor(FixedStep::nowMs()));
    return int(native().ticks());
}

double Lib::random() {
    // 53 random bits over 2^53: never 1.0 (std::generate_canonical can round up to 1).
    return double(generator()() >> 11) * 0x1.0p-53;
}

// Replaces the state of the one generator random() draws from.
void Lib::seedRandom(uint64_t seed) { generator().seed(seed); }

}  // namespace platform
