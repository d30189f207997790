// Test fixture: encodes float samples into Ogg Vorbis bytes in memory with libvorbisenc,
// so codec and asset tests need no sound files or outside tools.
#pragma once

#include <cstdint>
#include <vector>

namespace qxtest {

// interleaved: frames * channels samples in [-1, 1]. Empty on encoder failure.
std::vector<uint8_t> encodeVorbis(const std::vector<float>& interleaved, int channels, int rate);

// A sine tone of the given length, the same in every channel.
std::vector<float> sineTone(int channels, int rate, int frames, double hz = 440.0, double amplitude = 0.5);

}  // namespace qxtest
