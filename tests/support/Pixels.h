// Helpers for tests that look at pixels: words printed as hex, a picture whose every
// pixel differs, a filled rectangle shape, bitmaps as PNG files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"

namespace support {

// "0xAARRGGBB", for messages that show which pixel differs.
std::string hex(uint32_t v);

// A picture whose every pixel is distinct: alpha 0xFF, red = x, green = y, blue 1.
std::shared_ptr<platform::BitmapData> numbered(int w, int h, bool transparent = true);

// A shape holding one filled rectangle.
std::shared_ptr<platform::Shape> rect(double x, double y, double w, double h, uint32_t color = 0xFF0000,
                                      double alpha = 1.0);

// Writes the bitmap as an 8-bit RGBA PNG; throws std::runtime_error on failure.
void writePng(const std::string& path, const platform::BitmapData& picture);
// A transparent bitmap of the PNG file; null when it is missing or no PNG.
std::shared_ptr<platform::BitmapData> readPng(const std::string& path);

}  // namespace support
