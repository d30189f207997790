// PNG files for the golden pictures, through libpng's simplified API.
#include "tests/raycaster/Png.h"

#include <png.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace raycaster::test {

// Each ARGB word is repacked into R, G, B, A bytes, the order PNG_FORMAT_RGBA expects; 0xFF102030
// becomes 10 20 30 FF.
void writePng(const std::string& path, const platform::BitmapData& picture) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width());
    image.height = png_uint_32(picture.height());
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> bytes;
    bytes.reserve(size_t(picture.width()) * size_t(picture.height()) * 4);
    for (uint32_t argb : picture.pixels()) {
        bytes.push_back(png_byte(argb >> 16));
        bytes.push_back(png_byte(argb >> 8));
        bytes.push_back(png_byte(argb));
        bytes.push_back(png_byte(argb >> 24));
    }
    // A stride of 0 means tightly packed rows. On failure, libpng's message from the image struct
    // goes into the exception.
    if (!png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr))
        throw std::runtime_error("cannot write " + path + ": " + image.message);
}

std::shared_ptr<platform::BitmapData> readPng(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return nullptr;
    // Setting the format after the header is read makes libpng convert the file to 8-bit RGBA, so
    // PNG_IMAGE_SIZE allots four bytes per pixel.
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        png_image_free(&image);
        return nullptr;
    }
    auto picture = std::make_shared<platform::BitmapData>(int(image.width), int(image.height), true, 0);
    size_t at = 0;
    for (uint32_t& p : picture->pixels()) {
        // This reverses writePng's packing, turning R, G, B, A bytes back into one ARGB word.
        p = (uint32_t(bytes[at + 3]) << 24) | (uint32_t(bytes[at]) << 16) | (uint32_t(bytes[at + 1]) << 8) |
            uint32_t(bytes[at + 2]);
        at += 4;
    }
    return picture;
}

}  // namespace raycaster::test
