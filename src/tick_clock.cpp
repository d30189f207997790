// The steady count from one reading of the wall clock (tick_clock.h).
#include "src/tick_clock.h"

#include <utility>

namespace wendle {

using namespace std::chrono;

// _steady is declared before _steadyStart, so it is already set when _steadyStart's initializer
// calls it; reordering the members would call it before it is set.
TickClock::TickClock(WallSource wall, SteadySource steady)
    : _steady(std::move(steady)), _steadyStart(_steady()),
      _wallStart(duration_cast<nanoseconds>(wall().time_since_epoch())) {}

int64_t TickClock::nowMs() const {
    return duration_cast<milliseconds>(_wallStart + (_steady() - _steadyStart)).count();
}

// The inverse of nowMs: steadyAt(nowMs()) lands within a millisecond of now, since nowMs
// truncates.
steady_clock::time_point TickClock::steadyAt(int64_t ms) const {
    return _steadyStart + duration_cast<steady_clock::duration>(milliseconds(ms) - _wallStart);
}

const TickClock& tickClock() {
    static const TickClock clock;
    return clock;
}

}  // namespace wendle
