// Required sprite files; see SpriteAsset.h.
#include "code/SpriteAsset.h"

#include "code/RequiredAsset.h"

std::shared_ptr<lumora::Lumora> requireSprite(const std::string& path, bool useEnterFrame) {
    // Absence or unreadability throws here, before parsing; readAsset maps the parser's errors to
    // DamagedAsset or AssetOutOfMemory.
    auto bytes = requireBytes(path);
    return readAsset(path, [&] { return lumora::Lumora::fromBytes(*bytes, useEnterFrame); });
}
