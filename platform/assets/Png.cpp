// PNG through the native table; see Png.h.
#include "platform/assets/Png.h"

#include <cstring>

#include "platform/Native.h"

namespace platform {

std::shared_ptr<BitmapData> decodePng(std::span<const uint8_t> bytes, std::string* error) {
    const LimeApi& api = native();
    int32_t width = 0, height = 0;
    uint32_t* pixels = api.decode_png(bytes.data(), int64_t(bytes.size()), &width, &height);
    if (!pixels) {
        if (error) *error = api.error();
        return nullptr;
    }
    auto bitmap = std::make_shared<BitmapData>(width, height, true, 0);
    // The bitmap is created transparent and cleared to 0. Pixels are copied only when its size
    // equals the size the decoder reported and both sides are positive. Otherwise the cleared
    // bitmap is returned unchanged.
    if (bitmap->width() == width && bitmap->height() == height && width > 0 && height > 0)
        std::memcpy(bitmap->data(), pixels, sizeof(uint32_t) * size_t(width) * size_t(height));
    // Once the pixels are copied, the decoder's buffer goes back to the native table.
    api.free_buffer(pixels);
    return bitmap;
}

bool savePng(const std::string& path, const BitmapData& bitmap, std::string* error) {
    const LimeApi& api = native();
    // A nonzero result from the encoder means failure; the reason comes from api.error().
    if (api.encode_png(path.c_str(), bitmap.data(), bitmap.width(), bitmap.height()) != 0) {
        if (error) *error = api.error();
        return false;
    }
    return true;
}

}  // namespace platform
