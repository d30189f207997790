// PNG through libpng's simplified API. Our pixel words are 0xAARRGGBB; the decoder asks
// libpng for the byte order that lays those words out in memory on this machine, so no
// pass over the pixels is needed.
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "CodecError.h"
#include "LimeCodecs.h"

namespace {

// Byte order of a 0xAARRGGBB word in memory.
constexpr png_uint_32 wordFormat() {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    // A 0xAARRGGBB word sits in memory as A, R, G, B on a big-endian machine and as B, G, R, A on
    // a little-endian one.
    return PNG_FORMAT_ARGB;
#else
    return PNG_FORMAT_BGRA;
#endif
}

// message is a fixed-size array; strnlen keeps the copy inside it even without a terminating zero.
std::string pngMessage(const png_image& image) {
    return image.message[0] ? std::string(image.message, strnlen(image.message, sizeof image.message))
                            : std::string("unknown error");
}

}  // namespace

extern "C" uint32_t* lime_codecs_decode_png(const uint8_t* bytes, int64_t size, int32_t* width,
                                            int32_t* height) {
    using lime_codecs::fail;
    if (width) *width = 0;
    if (height) *height = 0;
    if (!bytes || size <= 0) {
        fail("PNG: no data");
        return nullptr;
    }
    png_image image;
    // The simplified API wants the struct zeroed apart from version; that also lets png_image_free
    // run on every path below.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // Only the header is read here, so the size checks below run before any pixel memory is taken.
    if (!png_image_begin_read_from_memory(&image, bytes, size_t(size))) {
        fail("PNG: " + pngMessage(image));
        png_image_free(&image);
        return nullptr;
    }
    // Check the sides before multiplying them.
    if (image.width == 0 || image.height == 0 || image.width > LIME_PNG_MAX_SIDE ||
        image.height > LIME_PNG_MAX_SIDE ||
        uint64_t(image.width) * image.height > uint64_t(LIME_PNG_MAX_PIXELS)) {
        fail("PNG: picture of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
             " is too large");
        png_image_free(&image);
        return nullptr;
    }
    image.format = wordFormat();
    // Four bytes a pixel once format is set: at the largest size allowed, 64 Mi pixels, that is
    // 256 MiB.
    const size_t bytesNeeded = PNG_IMAGE_SIZE(image);
    auto* pixels = static_cast<uint32_t*>(std::malloc(bytesNeeded));
    if (!pixels) {
        fail("PNG: out of memory");
        png_image_free(&image);
        return nullptr;
    }
    // Row stride 0 means rows are packed, width words each; no background is given.
    if (!png_image_finish_read(&image, nullptr, pixels, 0, nullptr)) {
        fail("PNG: " + pngMessage(image));
        std::free(pixels);
        png_image_free(&image);
        return nullptr;
    }
    if (width) *width = int32_t(image.width);
    if (height) *height = int32_t(image.height);
    png_image_free(&image);
    return pixels;
}

extern "C" int32_t lime_codecs_encode_png(const char* path, const uint32_t* pixels, int32_t width,
                                          int32_t height) {
    using lime_codecs::fail;
    if (!path || !*path) {
        fail("PNG: no file name");
        return -1;
    }
    if (!pixels || width <= 0 || height <= 0 || width > LIME_PNG_MAX_SIDE || height > LIME_PNG_MAX_SIDE) {
        fail("PNG: cannot write a picture of " + std::to_string(width) + " x " + std::to_string(height));
        return -1;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = wordFormat();
    // The same byte order as decoding, so a decoded picture written back keeps its colours; stride
    // 0 again means packed rows of width words.
    if (!png_image_write_to_file(&image, path, 0, pixels, 0, nullptr)) {
        fail("PNG: " + std::string(path) + ": " + pngMessage(image));
        png_image_free(&image);
        return -1;
    }
    png_image_free(&image);
    return 0;
}
