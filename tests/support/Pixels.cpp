// See Pixels.h.
#include "tests/support/Pixels.h"

#include <cstdio>

namespace support {

std::string hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%08X", v);
    return b;
}

std::shared_ptr<platform::BitmapData> numbered(int w, int h, bool transparent) {
    auto b = std::make_shared<platform::BitmapData>(w, h, transparent, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->setPixel32(x, y, 0xFF000000u | (uint32_t(x) << 16) | (uint32_t(y) << 8) | 0x01);
    return b;
}

std::shared_ptr<platform::Shape> rect(double x, double y, double w, double h, uint32_t color, double alpha) {
    auto s = std::make_shared<platform::Shape>();
    s->graphics().beginFill(color, alpha);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

}  // namespace support
