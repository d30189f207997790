// Reading and writing the golden pictures of the renderer tests (8-bit RGBA PNG).
#pragma once

#include <memory>
#include <string>

#include "platform/BitmapData.h"

namespace raycaster::test {

// Writes the picture's pixels as RGBA; throws std::runtime_error on failure.
void writePng(const std::string& path, const platform::BitmapData& picture);
// Reads an RGBA or RGB PNG; none when the file is missing or not a PNG.
std::shared_ptr<platform::BitmapData> readPng(const std::string& path);

}  // namespace raycaster::test
