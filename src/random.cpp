// SplitMix64 over one atomic state: every draw is a single atomic add, so no
// thread ever waits for another to draw (a room's tick never waits for a network
// thread that was preempted while it held a lock), and the sequence still comes
// from one generator seeded once.
#include "src/random.h"

#include <atomic>

namespace wendle {
namespace {
constexpr uint64_t GAMMA = 0x9E3779B97F4A7C15ull;
std::atomic<uint64_t> gState{1};
}  // namespace

void seedRandom(uint64_t seed) { gState.store(seed, std::memory_order_relaxed); }

int64_t randomInt() {
    uint64_t z = gState.fetch_add(GAMMA, std::memory_order_relaxed) + GAMMA;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<int64_t>(z >> 1);
}

int64_t randomBelow(int64_t n) { return randomInt() % n; }

std::string randomId() { return std::to_string(randomInt()); }

}  // namespace wendle
