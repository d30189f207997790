// Assets that must be there; see RequiredAsset.h.
#include "code/RequiredAsset.h"

#include "platform/assets/Assets.h"

namespace {

// The platform gave nothing for path: either its file is there and cannot be read,
// or there is no such file.
[[noreturn]] void notAvailable(const std::string& path) {
    if (auto reason = platform::Assets::unreadable(path)) throw UnreadableAsset(path, *reason);
    throw MissingAsset(path);
}

}  // namespace

std::string requireText(const std::string& path) {
    auto text = platform::Assets::getText(path);
    if (!text) notAvailable(path);
    return std::move(*text);
}

std::shared_ptr<const std::vector<uint8_t>> requireBytes(const std::string& path) {
    auto bytes = platform::Assets::getBytes(path);
    if (!bytes) notAvailable(path);
    return bytes;
}

std::shared_ptr<platform::BitmapData> requireBitmapData(const std::string& path) {
    std::string why;
    auto picture = platform::Assets::getBitmapData(path, true, &why);
    if (picture) return picture;
    if (!platform::Assets::exists(path)) notAvailable(path);
    throw DamagedAsset(path, why);
}
