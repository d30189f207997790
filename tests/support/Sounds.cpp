// See Sounds.h.
#include "tests/support/Sounds.h"

#include <cmath>
#include <numbers>

#include "tools/codeckit/Vorbis.h"

namespace support {

std::vector<float> sineTone(int channels, int rate, int frames, double hz, double amplitude) {
    std::vector<float> out(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; ++i) {
        // Every channel of frame i gets the same value, amplitude * sin(2π·hz·i/rate).
        float v = float(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / rate));
        for (int c = 0; c < channels; ++c) out[size_t(i) * size_t(channels) + size_t(c)] = v;
    }
    return out;
}

std::vector<float> noise(int channels, int frames, uint32_t seed, double amplitude) {
    std::vector<float> out(size_t(frames) * size_t(channels));
    for (float& v : out) {
        // Each sample takes one linear congruential step modulo 2^32, so the same seed always
        // gives the same sequence.
        seed = seed * 1664525u + 1013904223u;
        // seed >> 8 has 24 bits, so dividing by 2^23 gives [0, 2) and subtracting 1 gives [-1, 1).
        // For example, 2^23 maps to 0.
        v = float(amplitude * (double(seed >> 8) / double(1u << 23) - 1.0));
    }
    return out;
}

std::vector<uint8_t> encodeVorbis(const std::vector<float>& interleaved, int channels, int rate) {
    // Quality 0.2 keeps the files small and quick to make. The fixed serial gives every stream the
    // same identifier.
    return codeckit::encodeVorbis(interleaved, channels, rate, {.quality = 0.2f, .serial = 12345});
}

}  // namespace support
