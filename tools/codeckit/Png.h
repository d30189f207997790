// PNG files as ARGB words (0xAARRGGBB, not premultiplied, row-major), through the
// native module's own codec (platform/native/codecs), so that tools and tests read
// and write pictures exactly as the game does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace codeckit {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;

    uint32_t at(int x, int y) const { return argb[size_t(y) * size_t(width) + size_t(x)]; }
};

// Throws std::runtime_error naming the file when it cannot be read or is no PNG.
Picture readPng(const std::string& path);
// Writes an 8-bit RGBA PNG; throws std::runtime_error naming the file on failure.
void writePng(const std::string& path, const uint32_t* argb, int width, int height);

}  // namespace codeckit
