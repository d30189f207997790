// Assets that must be there; see RequiredAsset.h.
#include "code/RequiredAsset.h"

#include "platform/Assets.h"

std::string requireText(const std::string& path) {
    auto text = platform::Assets::getText(path);
    if (!text) throw MissingAsset(path);
    return std::move(*text);
}

std::shared_ptr<const std::vector<uint8_t>> requireBytes(const std::string& path) {
    auto bytes = platform::Assets::getBytes(path);
    if (!bytes) throw MissingAsset(path);
    return bytes;
}

std::shared_ptr<platform::BitmapData> requireBitmapData(const std::string& path) {
    std::string why;
    auto picture = platform::Assets::getBitmapData(path, true, &why);
    if (picture) return picture;
    if (!platform::Assets::exists(path)) throw MissingAsset(path);
    throw DamagedAsset(path, why);
    return picture;
}
