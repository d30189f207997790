// See Png.h.
#include "tools/assetc/Png.h"

#include "tools/codeckit/Png.h"

namespace assetkit {

void writePng(const std::string& path, const Image& image) {
    codeckit::writePng(path, image.pixels.data(), image.width, image.height);
}

Image readPng(const std::string& path) {
    codeckit::Picture picture = codeckit::readPng(path);
    Image image(picture.width, picture.height);
    // The decoded ARGB words are moved in over the blank buffer the constructor made for the same
    // width and height.
    image.pixels = std::move(picture.argb);
    return image;
}

}  // namespace assetkit
