// Small pixel operations used by the compilers and the contact sheet.
#include "tools/assetc/Image.h"

#include <algorithm>

namespace assetkit {

// Scans every pixel and widens the box around each non-zero word. A single pixel at (3,2) gives
// {3, 2, 1, 1}.
Rect opaqueBounds(const Image& image) {
    int minX = image.width, minY = image.height, maxX = -1, maxY = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixels[size_t(y) * image.width + x] != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    // If maxX is still -1, no pixel was found and the empty Rect comes back.
    if (maxX < 0) return {};
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

Image crop(const Image& image, const Rect& rect) {
    Image out(rect.width, rect.height);
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x) out.set(x, y, image.at(rect.x + x, rect.y + y));
    return out;
}

void stamp(Image& dst, const Image& src, int x, int y) {
    for (int sy = 0; sy < src.height; ++sy)
        for (int sx = 0; sx < src.width; ++sx) {
            uint32_t p = src.pixels[size_t(sy) * src.width + sx];
            // Zero source pixels are skipped, and set() drops writes outside dst, so src may hang
            // off any edge.
            if (p != 0) dst.set(x + sx, y + sy, p);
        }
}

Image enlarge(const Image& image, int factor) {
    Image out(image.width * factor, image.height * factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.pixels[size_t(y) * out.width + x] = image.at(x / factor, y / factor);
    return out;
}

}  // namespace assetkit
