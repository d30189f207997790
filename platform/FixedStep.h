// A test hook for replays: when the environment variable QX_FIXED_STEP is 1, the
// platform's clock is counted in frames instead of read from the wall. Each frame
// moves it on by exactly one frame period of the window's frame rate however long
// the frame really took, and everything timed reads it: Lib::getTimer (and so the
// screens' time steps), the tweens and the mixer, which then follows it silently
// instead of playing to a device. The random generator gets a fixed seed too, so a
// scripted pad (QX_PAD_COMMANDS) replays the same game every time. Off otherwise.
#pragma once

namespace platform {

class FixedStep {
public:
    static constexpr const char* ENVIRONMENT_VARIABLE = "QX_FIXED_STEP";
    static constexpr unsigned long long SEED = 1;

    // The environment asks for it: the variable is exactly "1".
    static bool requested();
    // From now on the clock reads startMs and moves by 1000 / frameRate ms a frame
    // (60 frames a second for a rate that is not above 0).
    static void start(double startMs, double frameRate);
    static void stop();
    static bool on();
    // The next frame begins: one period more.
    static void advance();
    // The clock in milliseconds, a fraction kept; only meaningful while on.
    static double nowMs();
};

}  // namespace platform
