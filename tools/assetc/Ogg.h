// Ogg Vorbis files of the compiled sounds, through the shared codecs (tools/codeckit).
#pragma once

#include <string>
#include <vector>

#include "tools/codeckit/Vorbis.h"

namespace assetkit {

using codeckit::DecodedSound;
using codeckit::readOgg;

// Mono samples in [-1, 1]; quality -0.1 to 1. Throws std::runtime_error on failure.
void writeOgg(const std::string& path, const std::vector<float>& samples, int rate, float quality = 0.5f);

}  // namespace assetkit
