// A histogram of durations in fixed-width buckets (the last one holds the rest),
// for the figures the benchmark build prints: tick lateness, lock hold times.
// Not thread-safe: each owner guards its own.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace wendle {

class TimeHistogram {
public:
    TimeHistogram(size_t buckets, std::chrono::microseconds width)
        : _width(std::max<int64_t>(width.count(), 1)), _buckets(std::max<size_t>(buckets, 1), 0) {}

    void add(std::chrono::steady_clock::duration d) {
        int64_t us = std::max<int64_t>(std::chrono::duration_cast<std::chrono::microseconds>(d).count(), 0);
        ++_buckets[std::min(static_cast<size_t>(us / _width), _buckets.size() - 1)];
        _maxUs = std::max(_maxUs, us);
        ++_count;
    }
    void merge(const TimeHistogram& o) {
        for (size_t i = 0; i < _buckets.size() && i < o._buckets.size(); ++i) _buckets[i] += o._buckets[i];
        _maxUs = std::max(_maxUs, o._maxUs);
        _count += o._count;
    }
    void reset() {
        std::fill(_buckets.begin(), _buckets.end(), 0);
        _maxUs = 0;
        _count = 0;
    }
    uint64_t count() const { return _count; }
    // The upper edge of the bucket that holds the p-th percentile (0 when empty).
    double percentileMs(double p) const {
        if (_count == 0) return 0.0;
        uint64_t want = static_cast<uint64_t>(p / 100.0 * static_cast<double>(_count));
        uint64_t seen = 0;
        for (size_t i = 0; i < _buckets.size(); ++i) {
            seen += _buckets[i];
            if (seen > want) return static_cast<double>((static_cast<int64_t>(i) + 1) * _width) / 1000.0;
        }
        return static_cast<double>(static_cast<int64_t>(_buckets.size()) * _width) / 1000.0;
    }
    double maxMs() const { return static_cast<double>(_maxUs) / 1000.0; }

private:
    int64_t _width;  // microseconds
    std::vector<uint64_t> _buckets;
    int64_t _maxUs = 0;
    uint64_t _count = 0;
};

}  // namespace wendle
