// Small levels drawn as rows of characters, as JSON the level loader reads.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace game::test {

// A level as JSON, from rows (row y, character x): '#' stone wall, 'B' brick wall, '.'
// open floor, 'P' the player's start (open), 'c' a coin, 's' a ghost spawn point, 'g'
// a ghost (each on open floor, at the cell's centre).
inline std::string levelText(const std::vector<std::string>& rows) {
    const size_t height = rows.size(), width = rows.empty() ? 0 : rows[0].size();
    std::ostringstream json;
    json << R"({"mapWidth": )" << width << R"(, "mapHeight": )" << height
         << R"(, "textures": ["stone.png", "bricks.png", "floor.png", "ceiling.png"], "tiles": [)";
    std::ostringstream mobs;
    const char* comma = "";
    for (size_t x = 0; x < width; ++x) {
        json << (x ? ", [" : "[");
        for (size_t y = 0; y < height; ++y) {
            const char c = x < rows[y].size() ? rows[y][x] : '#';
            json << (y ? ", " : "");
            if (c == '#' || c == 'B')
                json << R"({"wallTextureID": )" << (c == 'B' ? 1 : 0)
                     << R"(, "floorTextureID": 2, "ceilTextureID": 3, "collision": true})";
            else
                json << R"({"floorTextureID": 2, "ceilTextureID": 3})";
            const char* type = c == 'P' ? "player" : c == 'c' ? "coin" : c == 's' ? "ghost_spawn" : c == 'g' ? "ghost" : nullptr;
            if (type) {
                mobs << comma << R"({"type": ")" << type << R"(", "x": )" << x + 0.5 << R"(, "y": )" << y + 0.5 << "}";
                comma = ", ";
            }
        }
        json << "]";
    }
    json << R"(], "mobs": [)" << mobs.str() << "]}";
    return json.str();
}

}  // namespace game::test
