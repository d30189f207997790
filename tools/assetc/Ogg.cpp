// See Ogg.h.
#include "tools/assetc/Ogg.h"

#include <stdexcept>

#include "tools/codeckit/Files.h"

namespace assetkit {

// Encodes the samples as one channel at the given rate, passing "assetc" as the encoder option.
void writeOgg(const std::string& path, const std::vector<float>& samples, int rate, float quality) {
    std::vector<uint8_t> bytes;
    try {
        bytes = codeckit::encodeVorbis(samples, 1, rate, {.quality = quality, .encoder = "assetc"});
    } catch (const std::exception& e) {
        // Encoder errors are rethrown with the target path in front, and nothing is written in
        // that case.
        throw std::runtime_error(path + ": " + e.what());
    }
    codeckit::writeFile(path, bytes);
}

}  // namespace assetkit
