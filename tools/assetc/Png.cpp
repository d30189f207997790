// libpng's simplified API does the whole job for our small pictures.
#include "tools/assetc/Png.h"

#include <png.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace assetkit {

void writePng(const std::string& path, const Image& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = uint32_t(image.width);
    png.height = uint32_t(image.height);
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(size_t(image.width) * image.height * 4);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        uint32_t p = image.pixels[i];
        rgba[i * 4 + 0] = redOf(p);
        rgba[i * 4 + 1] = greenOf(p);
        rgba[i * 4 + 2] = blueOf(p);
        rgba[i * 4 + 3] = alphaOf(p);
    }
    if (!png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr))
        throw std::runtime_error(path + ": cannot write PNG: " + png.message);
}

Image readPng(const std::string& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        throw std::runtime_error(path + ": not a readable PNG: " + png.message);
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr))
        throw std::runtime_error(path + ": PNG decoding failed: " + png.message);
    Image image(int(png.width), int(png.height));
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = argb(rgba[i * 4 + 3], rgba[i * 4 + 0], rgba[i * 4 + 1], rgba[i * 4 + 2]);
    return image;
}

}  // namespace assetkit
