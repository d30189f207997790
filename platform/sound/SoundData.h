// Decoded sound samples, immutable once built and shared by every voice that plays
// them: 16-bit interleaved PCM, mono or stereo, at the rate of the source file (the
// mixer converts to the device rate as it plays).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct SoundData {
    int channels = 0;  // 1 or 2
    int rate = 0;      // frames per second
    std::vector<int16_t> samples;  // frames() * channels, interleaved

    int64_t frames() const { return channels > 0 ? int64_t(samples.size()) / channels : 0; }
    double lengthMs() const { return rate > 0 ? double(frames()) * 1000.0 / rate : 0.0; }
    bool empty() const { return frames() == 0; }

    // From interleaved float samples in [-1, 1] (clamped) with any channel count:
    // mono stays mono, two or more become stereo (see the .cpp for the channel map).
    // Null when channels < 1 or rate < 1 (error says why).
    static std::shared_ptr<const SoundData> fromFloat(std::span<const float> interleaved, int channels, int rate,
                                                      std::string* error = nullptr);
};

}  // namespace platform
