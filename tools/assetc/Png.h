// PNG files of Images, through the shared codecs (tools/codeckit): 8-bit RGBA out, any
// PNG in (converted to ARGB words).
#pragma once

#include <string>

#include "tools/assetc/Image.h"

namespace assetkit {

// Throw std::runtime_error naming the file on failure.
void writePng(const std::string& path, const Image& image);
Image readPng(const std::string& path);

}  // namespace assetkit
