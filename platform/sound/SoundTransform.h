// Volume and pan of a playing sound. Values are kept as given; the mixer clamps them
// when it mixes (volume to [0, 1], pan to [-1, 1]), so a positional volume that went
// negative is silence and reads back as it was set.
#pragma once

namespace platform {

struct SoundTransform {
    double volume = 1.0;  // 0 silent, 1 full
    double pan = 0.0;     // -1 left only, 0 centre, 1 right only

    SoundTransform() = default;
    explicit SoundTransform(double volume, double pan = 0.0) : volume(volume), pan(pan) {}

    bool operator==(const SoundTransform&) const = default;
};

}  // namespace platform
