// Reading of the level grids and writing of the level JSON.
#include "tools/assetc/LevelSource.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace assetkit {

namespace {

// Returns the position of name in the level's texture list, appending it on first use, so indices
// follow first appearance. Floor "stone" and ceiling "wood" get 0 and 1, and a later "stone" is 0
// again.
int textureIndex(Level& level, const std::string& name) {
    auto it = std::find(level.textures.begin(), level.textures.end(), name);
    if (it != level.textures.end()) return int(it - level.textures.begin());
    level.textures.push_back(name);
    return int(level.textures.size() - 1);
}

std::string number(double v) {
    char text[32];
    // %.15g keeps cell centres short and exact: 2.5 prints as "2.5" and 3.0 as "3".
    std::snprintf(text, sizeof text, "%.15g", v);
    return text;
}

}  // namespace

Level compileLevel(const SourceText& source) {
    struct Wall {
        std::string texture;
        bool blocks = true;
    };
    struct Floor {
        std::string floor, ceil;
    };
    std::map<char, Wall> walls;
    std::map<char, Floor> floors;
    std::map<char, std::string> objects;
    // Rows of each grid are kept by name. gridLine holds the line of the grid's header, so row y
    // is reported at that line plus 1 plus y.
    std::map<std::string, std::vector<std::string>> grids;
    std::map<std::string, int> gridLine;
    std::string currentGrid;

    for (const SourceLine& line : source.lines()) {
        if (line.isGridRow) {
            // Rows go to the grid named by the last 'walls', 'floors' or 'objects' line.
            if (currentGrid.empty()) source.fail(line, "grid row before 'walls', 'floors' or 'objects'");
            grids[currentGrid].push_back(line.gridRow);
            continue;
        }
        const auto& w = line.words;
        // Reads the one-character legend key in w[1]. '.' is refused because the grids use it for
        // an open cell, which also means '.' can never be a floor key.
        auto key = [&]() {
            if (w.size() < 2 || w[1].size() != 1) source.fail(line, "legend key must be one character");
            if (w[1][0] == '.') source.fail(line, "'.' is the open cell");
            return w[1][0];
        };
        if (w[0] == "wall") {
            if (w.size() < 3 || w.size() > 4 || (w.size() == 4 && w[3] != "walkable"))
                source.fail(line, "expected 'wall KEY TEXTURE|none [walkable]'");
            // Three words make a blocking wall, and a fourth word 'walkable' clears blocks. 'none'
            // leaves the texture empty, so the cell can block while getting no wall texture.
            walls[key()] = {w[2] == "none" ? std::string() : w[2], w.size() == 3};
        } else if (w[0] == "floor") {
            if (w.size() != 4) source.fail(line, "expected 'floor KEY FLOOR CEILING'");
            floors[key()] = {w[2], w[3]};
        } else if (w[0] == "object") {
            if (w.size() != 3) source.fail(line, "expected 'object KEY TYPE'");
            static const char* known[] = {"coin", "ghost", "ghost_spawn", "player"};
            if (std::find(std::begin(known), std::end(known), w[2]) == std::end(known))
                source.fail(line, "unknown object type '" + w[2] + "'");
            objects[key()] = w[2];
        } else if (w[0] == "walls" || w[0] == "floors" || w[0] == "objects") {
            if (w.size() != 1) source.fail(line, "'" + w[0] + "' stands alone; its rows follow");
            if (grids.count(w[0])) source.fail(line, "grid '" + w[0] + "' given twice");
            currentGrid = w[0];
            // Creates the grid even if no rows follow, so it counts as given for the duplicate and
            // presence checks.
            grids[currentGrid];
            gridLine[currentGrid] = line.number;
        } else {
            source.fail(line, "unknown directive '" + w[0] + "'");
        }
    }
    for (const char* name : {"walls", "floors", "objects"})
        if (!grids.count(name)) throw SourceError(source.path() + ": no '" + name + "' grid");

    Level level;
    const auto& wallRows = grids["walls"];
    level.height = int(wallRows.size());
    // The width is the longest walls row. Every grid, the walls grid included, must then have
    // exactly that many rows of exactly that width, so walls rows of 5 and 4 characters fail.
    for (const auto& row : wallRows) level.width = std::max(level.width, int(row.size()));
    for (const auto& [name, rows] : grids) {
        bool sameSize = int(rows.size()) == level.height;
        for (const auto& row : rows) sameSize = sameSize && int(row.size()) == level.width;
        if (!sameSize) source.fail(gridLine[name], "grid '" + name + "' is not " + std::to_string(level.width) + " x " +
                                                        std::to_string(level.height) + " like the walls");
    }

    // Tiles are stored column-major as columns[x][y], matching the tiles array of the JSON.
    level.columns.assign(size_t(level.width), std::vector<LevelTile>(size_t(level.height)));
    for (int y = 0; y < level.height; ++y)
        for (int x = 0; x < level.width; ++x) {
            LevelTile& tile = level.columns[size_t(x)][size_t(y)];
            char f = grids["floors"][size_t(y)][size_t(x)];
            auto floor = floors.find(f);
            // The floors grid has no open cell: every character there, '.' included, must be a
            // floor key.
            if (floor == floors.end())
                source.fail(gridLine["floors"] + 1 + y, std::string("unknown floor key '") + f + "'");
            tile.floor = textureIndex(level, floor->second.floor);
            tile.ceil = textureIndex(level, floor->second.ceil);
            char c = wallRows[size_t(y)][size_t(x)];
            // An open walls cell keeps wall -1 and collision false.
            if (c != '.') {
                auto wall = walls.find(c);
                if (wall == walls.end())
                    source.fail(gridLine["walls"] + 1 + y, std::string("unknown wall key '") + c + "'");
                if (!wall->second.texture.empty()) tile.wall = textureIndex(level, wall->second.texture);
                tile.collision = wall->second.blocks;
            }
        }
    // Objects in reading order, the player first so that the level reads top-down.
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 0; y < level.height; ++y)
            for (int x = 0; x < level.width; ++x) {
                char c = grids["objects"][size_t(y)][size_t(x)];
                if (c == '.') continue;
                auto object = objects.find(c);
                if (object == objects.end())
                    source.fail(gridLine["objects"] + 1 + y, std::string("unknown object key '") + c + "'");
                // Pass 0 keeps only players and pass 1 everything else. An unknown key is reported
                // in pass 0, whatever its type.
                if ((object->second == "player") != (pass == 0)) continue;
                // Objects may stand on walkable walls; only blocking cells are refused.
                if (level.columns[size_t(x)][size_t(y)].collision)
                    source.fail(gridLine["objects"] + 1 + y, "object '" + object->second + "' inside a blocking cell");
                // Objects stand at cell centres, so the cell at column 2, row 0 gives (2.5, 0.5).
                level.objects.push_back({object->second, x + 0.5, y + 0.5});
            }
    return level;
}

std::string levelJson(const Level& level) {
    std::string out = "{\n  \"mapWidth\": " + std::to_string(level.width) + ",\n  \"mapHeight\": " +
                      std::to_string(level.height) + ",\n  \"textures\": [";
    for (size_t i = 0; i < level.textures.size(); ++i) out += (i ? ", \"" : "\"") + level.textures[i] + "\"";
    out += "],\n  \"tiles\": [\n";
    // Writes one inner array per column x, listing that column's tiles from top to bottom.
    for (size_t x = 0; x < level.columns.size(); ++x) {
        out += "    [";
        for (size_t y = 0; y < level.columns[x].size(); ++y) {
            const LevelTile& t = level.columns[x][y];
            out += y ? ", {" : "{";
            std::string fields;
            auto add = [&](const std::string& key, const std::string& value) {
                fields += (fields.empty() ? "\"" : ", \"") + key + "\": " + value;
            };
            // Index fields equal to -1 are left out of the tile object, while collision is always
            // written. A bare open tile reads {"collision": false}.
            if (t.wall >= 0) add("wallTextureID", std::to_string(t.wall));
            if (t.floor >= 0) add("floorTextureID", std::to_string(t.floor));
            if (t.ceil >= 0) add("ceilTextureID", std::to_string(t.ceil));
            add("collision", t.collision ? "true" : "false");
            out += fields + "}";
        }
        // No comma follows the last column, which keeps the JSON valid.
        out += x + 1 < level.columns.size() ? "],\n" : "]\n";
    }
    out += "  ],\n  \"mobs\": [\n";
    for (size_t i = 0; i < level.objects.size(); ++i) {
        const LevelObject& o = level.objects[i];
        out += "    {\"type\": \"" + o.type + "\", \"x\": " + number(o.x) + ", \"y\": " + number(o.y) + "}";
        // Objects are written in the order compileLevel produced them, players first.
        out += i + 1 < level.objects.size() ? ",\n" : "\n";
    }
    out += "  ]\n}\n";
    return out;
}

}  // namespace assetkit
