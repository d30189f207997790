// Ogg Vorbis: encoding with libvorbisenc (the asset compiler's sounds, the tests' test
// sounds) and reading a whole file back through the native module's own decoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace codeckit {

struct VorbisSettings {
    float quality = 0.5f;         // -0.1 .. 1
    int serial = 0x51584153;      // the Ogg stream's serial number
    std::string encoder{};        // an ENCODER comment when not empty
};

// interleaved: frames * channels samples in [-1, 1]. Throws std::runtime_error when the
// encoder refuses the settings.
std::vector<uint8_t> encodeVorbis(const std::vector<float>& interleaved, int channels, int rate,
                                  const VorbisSettings& settings = {});

struct DecodedSound {
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;  // interleaved
};

// Throws std::runtime_error naming the file when it cannot be read or decoded.
DecodedSound readOgg(const std::string& path);

}  // namespace codeckit
