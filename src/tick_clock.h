// The room loop's clock: milliseconds since the Unix epoch, as the wire carries
// them, counted on the steady clock from one reading of the wall clock. A step of
// the system clock (set back by hand or by a time service) then neither stops the
// snakes for as long as the jump nor makes `now` and `updatedAt` run backwards.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace wendle {

class TickClock {
public:
    using WallSource = std::function<std::chrono::system_clock::time_point()>;
    using SteadySource = std::function<std::chrono::steady_clock::time_point()>;

    // Reads both clocks once: the count starts at the wall clock's time of now.
    explicit TickClock(WallSource wall = std::chrono::system_clock::now,
                       SteadySource steady = std::chrono::steady_clock::now);

    // Milliseconds since the Unix epoch: the start's wall time plus the steady time since.
    int64_t nowMs() const;
    // The steady time from which nowMs() reads `ms`.
    std::chrono::steady_clock::time_point steadyAt(int64_t ms) const;

private:
    SteadySource _steady;
    std::chrono::steady_clock::time_point _steadyStart;
    std::chrono::nanoseconds _wallStart;  // since the epoch
};

// The process's clock of the rooms, started at its first use.
const TickClock& tickClock();
inline int64_t tickClockMs() { return tickClock().nowMs(); }

}  // namespace wendle
