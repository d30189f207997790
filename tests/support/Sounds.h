// Test sounds made in memory: a sine tone, and Ogg Vorbis bytes of any samples (so
// codec and asset tests need no sound files or outside tools).
#pragma once

#include <cstdint>
#include <vector>

namespace support {

// A sine tone of the given length, the same in every channel.
std::vector<float> sineTone(int channels, int rate, int frames, double hz = 440.0, double amplitude = 0.5);

// Noise of the given length, frames * channels samples in [-amplitude, amplitude], the
// same for the same seed: it hardly compresses, so its Ogg file has many pages.
std::vector<float> noise(int channels, int frames, uint32_t seed = 1, double amplitude = 0.5);

// interleaved: frames * channels samples in [-1, 1], encoded at a low quality (small
// and quick); throws std::runtime_error when the encoder refuses the format.
std::vector<uint8_t> encodeVorbis(const std::vector<float>& interleaved, int channels, int rate);

}  // namespace support
