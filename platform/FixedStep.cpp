// The frame-counted clock; see FixedStep.h.
#include "platform/FixedStep.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

struct Clock {
    bool on = false;
    double startMs = 0;
    double periodMs = 0;
    uint64_t frames = 0;
};

Clock& clock() {
    static Clock c;
    return c;
}

}  // namespace

bool FixedStep::requested() {
    const char* value = std::getenv(ENVIRONMENT_VARIABLE);
    return value && std::strcmp(value, "1") == 0;
}

void FixedStep::start(double startMs, double frameRate) {
    clock() = Clock{true, startMs, 1000.0 / (frameRate > 0 ? frameRate : 60.0), 0};
}

void FixedStep::stop() { clock() = Clock{}; }

bool FixedStep::on() { return clock().on; }

void FixedStep::advance() { ++clock().frames; }

// Counted, not summed: a long run does not drift by rounding.
double FixedStep::nowMs() { return clock().startMs + double(clock().frames) * clock().periodMs; }

}  // namespace platform
