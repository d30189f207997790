// Lookups of assets that a screen cannot do without. The platform gives none for a
// missing asset; these throw instead, with an error that names the path, so a missing
// file ends the game with a clear message rather than a crash.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/BitmapData.h"

class MissingAsset : public std::runtime_error {
public:
    explicit MissingAsset(const std::string& path) : std::runtime_error("Missing asset \"" + path + "\"") {}
};

std::string requireText(const std::string& path);
std::shared_ptr<const std::vector<uint8_t>> requireBytes(const std::string& path);
// From the asset cache, so every caller gets the same picture.
std::shared_ptr<platform::BitmapData> requireBitmapData(const std::string& path);
