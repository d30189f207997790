// See Pixels.h.
#include "tests/support/Pixels.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "tools/codeckit/Png.h"

namespace support {

// The 16-byte buffer holds "0x", eight digits and the terminator. %08X pads with zeros, so 0xFF
// prints as "0x000000FF".
std::string hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%08X", v);
    return b;
}

// Each pixel is overwritten, so the fill colour 0 never shows. Pixel (2, 3) is 0xFF020301. The
// pixels stay distinct only while w and h are at most 256, because larger x or y spill into the
// neighbouring byte.
std::shared_ptr<platform::BitmapData> numbered(int w, int h, bool transparent) {
    auto b = std::make_shared<platform::BitmapData>(w, h, transparent, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->setPixel32(x, y, 0xFF000000u | (uint32_t(x) << 16) | (uint32_t(y) << 8) | 0x01);
    return b;
}

// The fill must be opened before the rectangle is drawn and closed after it, so the shape holds
// one filled rectangle in color at alpha.
std::shared_ptr<platform::Shape> rect(double x, double y, double w, double h, uint32_t color, double alpha) {
    auto s = std::make_shared<platform::Shape>();
    s->graphics().beginFill(color, alpha);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

void writePng(const std::string& path, const platform::BitmapData& picture) {
    // The bitmap's pixel words go to the writer as they are, together with its width and height.
    codeckit::writePng(path, picture.pixels().data(), picture.width(), picture.height());
}

// Only std::runtime_error from the reader becomes a null result; any other exception passes
// through to the caller.
std::shared_ptr<platform::BitmapData> readPng(const std::string& path) {
    codeckit::Picture png;
    try {
        png = codeckit::readPng(path);
    } catch (const std::runtime_error&) {
        return nullptr;
    }
    auto picture = std::make_shared<platform::BitmapData>(png.width, png.height, true, 0);
    // The copy fills the new bitmap in the order of the PNG's ARGB words, which relies on the
    // bitmap being exactly width × height pixels.
    std::copy(png.argb.begin(), png.argb.end(), picture->pixels().begin());
    return picture;
}

}  // namespace support
