// PNG pictures to and from BitmapData, through the native table's codec (so this
// works wherever the table has its decoders: the game, and tests that install them).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/display/BitmapData.h"

namespace platform {

// A transparent bitmap of the picture, or null with the decoder's text in error.
std::shared_ptr<BitmapData> decodePng(std::span<const uint8_t> bytes, std::string* error = nullptr);
// Writes the bitmap as a PNG file (screenshots); false with the text in error.
bool savePng(const std::string& path, const BitmapData& bitmap, std::string* error = nullptr);

}  // namespace platform
