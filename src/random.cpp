// One mutex-guarded 64-bit Mersenne Twister: draws are short and rare next to a
// tick's work, so a lock is cheaper than per-thread generators seeded apart.
#include "src/random.h"

#include <mutex>
#include <random>

namespace wendle {
namespace {
std::mutex gLock;
std::mt19937_64 gEngine{1};
}  // namespace

void seedRandom(uint64_t seed) {
    std::lock_guard lock(gLock);
    gEngine.seed(seed);
}

int64_t randomInt() {
    std::lock_guard lock(gLock);
    return static_cast<int64_t>(gEngine() >> 1);
}

int64_t randomBelow(int64_t n) { return randomInt() % n; }

std::string randomId() { return std::to_string(randomInt()); }

}  // namespace wendle
