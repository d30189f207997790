// A histogram of durations for the figures the benchmark build prints (tick
// lateness, lock hold times): microseconds, exact below 64 us and within about 3 %
// above (32 buckets per doubling), up to over an hour, in a few kilobytes.
// Not thread-safe: each owner guards its own.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdint>

namespace wendle {

class TimeHistogram {
public:
    void add(std::chrono::steady_clock::duration d) {
        uint64_t us = static_cast<uint64_t>(
            std::max<int64_t>(std::chrono::duration_cast<std::chrono::microseconds>(d).count(), 0));
        ++_buckets[indexOf(us)];
        _maxUs = std::max(_maxUs, us);
        ++_count;
    }
    void merge(const TimeHistogram& o) {
        for (size_t i = 0; i < BUCKETS; ++i) _buckets[i] += o._buckets[i];
        _maxUs = std::max(_maxUs, o._maxUs);
        _count += o._count;
    }
    void reset() { *this = TimeHistogram(); }
    uint64_t count() const { return _count; }
    // The upper edge of the bucket that holds the p-th percentile, at most the
    // largest value seen (0 when empty).
    double percentileMs(double p) const {
        if (_count == 0) return 0.0;
        uint64_t want = static_cast<uint64_t>(p / 100.0 * static_cast<double>(_count));
        uint64_t seen = 0;
        for (size_t i = 0; i < BUCKETS; ++i) {
            seen += _buckets[i];
            if (seen > want) return static_cast<double>(std::min(upperEdge(i), _maxUs)) / 1000.0;
        }
        return maxMs();
    }
    double maxMs() const { return static_cast<double>(_maxUs) / 1000.0; }

private:
    static constexpr unsigned SUB_BITS = 5;                 // 32 buckets per doubling
    static constexpr uint64_t LINEAR = 2u << SUB_BITS;      // exact below this
    static constexpr size_t BUCKETS = LINEAR + (64 - SUB_BITS - 1) * (1u << SUB_BITS);

    static size_t indexOf(uint64_t us) {
        if (us < LINEAR) return static_cast<size_t>(us);
        unsigned e = static_cast<unsigned>(std::bit_width(us)) - 1;  // 2^e <= us, e >= 6
        uint64_t sub = (us >> (e - SUB_BITS)) & ((1u << SUB_BITS) - 1);
        return static_cast<size_t>(LINEAR + (e - SUB_BITS - 1) * (1u << SUB_BITS) + sub);
    }
    static uint64_t upperEdge(size_t i) {
        if (i < LINEAR) return i + 1;
        size_t k = i - LINEAR;
        unsigned e = static_cast<unsigned>(k >> SUB_BITS) + SUB_BITS + 1;
        uint64_t sub = k & ((1u << SUB_BITS) - 1);
        return ((uint64_t{1} << SUB_BITS) + sub + 1) << (e - SUB_BITS);
    }

    std::array<uint64_t, BUCKETS> _buckets{};
    uint64_t _maxUs = 0;
    uint64_t _count = 0;
};

}  // namespace wendle
