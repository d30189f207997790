// Sprite files that a screen cannot do without, read and parsed into a sprite player.
#pragma once

#include <memory>
#include <string>

#include "lumora/Lumora.h"

// The player of the sprite file at path. Throws MissingAsset, UnreadableAsset or
// DamagedAsset (RequiredAsset.h) when the file is not there, cannot be read or is
// refused by the reader.
std::shared_ptr<lumora::Lumora> requireSprite(const std::string& path, bool useEnterFrame);
