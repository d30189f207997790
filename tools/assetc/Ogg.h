// Ogg Vorbis through libvorbisenc (writing) and libvorbisfile (reading back).
#pragma once

#include <string>
#include <vector>

namespace assetkit {

struct DecodedSound {
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;  // interleaved
};

// Mono samples in [-1, 1]; quality -0.1 to 1. Throws std::runtime_error on failure.
void writeOgg(const std::string& path, const std::vector<float>& samples, int rate, float quality = 0.5f);
DecodedSound readOgg(const std::string& path);

}  // namespace assetkit
