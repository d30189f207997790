// PNG files through libpng: 8-bit RGBA out, any PNG in (converted to ARGB words).
#pragma once

#include <string>

#include "tools/assetc/Image.h"

namespace assetkit {

// Throws std::runtime_error with libpng's message on failure.
void writePng(const std::string& path, const Image& image);
Image readPng(const std::string& path);

}  // namespace assetkit
