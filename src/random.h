// The process-wide random source of the server: one generator, seeded once at
// start, shared by every thread (ids, room order, cells, orientations, colours).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wendle {

// Seeds the generator; start-up passes the current time in nanoseconds.
void seedRandom(uint64_t seed);

// A random non-negative 63-bit integer.
int64_t randomInt();

// A random integer in [0, n): randomInt() modulo n. n must be positive.
int64_t randomBelow(int64_t n);

// The decimal text of randomInt(): room and player ids.
std::string randomId();

// Uniform in-place shuffle of a list of shared objects.
template <class T>
void shuffleInPlace(std::vector<std::shared_ptr<T>>& items) {
    for (size_t i = items.size(); i > 1; --i) {
        size_t j = static_cast<size_t>(randomBelow(static_cast<int64_t>(i)));
        items[i - 1].swap(items[j]);
    }
}

}  // namespace wendle
