// Small in-memory maps and textures for the renderer tests: a grid drawn as rows of
// characters, each character standing for one TileInfo of a legend.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "code/raycaster/MapInterface.h"
#include "platform/display/BitmapData.h"

namespace raycaster::test {

inline std::shared_ptr<platform::BitmapData> solid(int w, int h, uint32_t argb) {
    return std::make_shared<platform::BitmapData>(w, h, true, argb);
}

// Each texel names itself: 0xFF, then id, x and y in the three colour bytes. Tells
// which texel the renderer sampled.
inline std::shared_ptr<platform::BitmapData> coords(int w, int h, uint32_t id) {
    auto image = std::make_shared<platform::BitmapData>(w, h, true, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image->setPixel32(x, y, 0xFF000000u | (id << 16) | (uint32_t(x) << 8) | uint32_t(y));
    return image;
}

class TestMap : public MapInterface {
public:
    // rows[y][x] is the cell in column x, row y; unknown characters are open cells
    // with nothing in them.
    TestMap(const std::vector<std::string>& rows, const std::map<char, TileInfo>& legend, platform::Point start) {
        _height = int32_t(rows.size());
        _width = rows.empty() ? 0 : int32_t(rows[0].size());
        _cells.resize(size_t(_width) * size_t(_height));
        for (int32_t y = 0; y < _height; ++y)
            for (int32_t x = 0; x < _width; ++x) {
                auto it = legend.find(rows[size_t(y)][size_t(x)]);
                if (it != legend.end()) at(x, y) = it->second;
            }
        cameraPosition = std::make_shared<platform::Point>(start);
    }

    TileInfo& at(int32_t x, int32_t y) { return _cells[size_t(y) * size_t(_width) + size_t(x)]; }

    MapSize getSize() const override { return {_width, _height}; }
    std::optional<TileInfo> getTile(int32_t x, int32_t y) const override {
        if (x < 0 || y < 0 || x >= _width || y >= _height) return std::nullopt;
        return _cells[size_t(y) * size_t(_width) + size_t(x)];
    }

private:
    int32_t _width = 0;
    int32_t _height = 0;
    std::vector<TileInfo> _cells;
};

inline TileInfo wall(const std::shared_ptr<platform::BitmapData>& texture) { return {texture.get(), nullptr, nullptr, true}; }
inline TileInfo blockingNoWall() { return {nullptr, nullptr, nullptr, true}; }

// Colour of a pixel of the renderer's picture without its (always opaque) alpha.
inline uint32_t rgb(const platform::BitmapData& picture, int x, int y) { return picture.getPixel32(x, y) & 0xFFFFFFu; }

}  // namespace raycaster::test
