// Level reading and reachability for the checks.
#include "tests/game_assets/LevelChecks.h"

#include <boost/json.hpp>
#include <deque>
#include <stdexcept>

namespace json = boost::json;

namespace assettest {

namespace {

// Lenient integer read. A missing value, string, array or object gives 0, a double truncates
// toward zero (2.9 → 2), and true gives 1.
int asInt(const json::value* v) {
    if (!v) return 0;
    if (v->is_int64()) return int(v->as_int64());
    if (v->is_double()) return int(v->as_double());
    if (v->is_bool()) return v->as_bool() ? 1 : 0;
    return 0;
}

// Like asInt, but a bool gives 0 here rather than 1.
double asDouble(const json::value* v) {
    if (!v) return 0;
    if (v->is_int64()) return double(v->as_int64());
    if (v->is_double()) return v->as_double();
    return 0;
}

// A missing or JSON-null key gives nullopt, meaning no texture. An index that does not name a
// string in "textures" gives the text "null", so the cell still counts as having that texture.
// Otherwise the result is the texture name.
std::optional<std::string> texture(const json::object& tile, const char* key, const json::array* textures) {
    const json::value* id = tile.if_contains(key);
    if (!id || id->is_null()) return std::nullopt;
    int index = asInt(id);
    if (!textures || index < 0 || size_t(index) >= textures->size() || !(*textures)[size_t(index)].is_string())
        return std::string("null");
    return std::string((*textures)[size_t(index)].as_string());
}

// The four steps are left, right, down and up in (x, y). Their order changes only the visit order,
// not any result.
const int NEIGHBOURS[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};

}  // namespace

// Checks both the declared size and the real vector sizes, so a short column yields nullptr
// instead of reading past its end.
const Tile* LevelModel::tile(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || size_t(x) >= columns.size() || size_t(y) >= columns[size_t(x)].size())
        return nullptr;
    return &columns[size_t(x)][size_t(y)];
}

// Outside the map counts as blocking, so no walk ever steps off the grid.
bool LevelModel::blocks(int x, int y) const {
    const Tile* t = tile(x, y);
    return !t || t->collision;
}

// Malformed JSON or a wrong type throws from boost::json, and only the tiles and mobs keys are
// required. mapWidth and mapHeight are read as given and not compared with the tile arrays.
LevelModel parseLevel(const std::string& text) {
    json::value root = json::parse(text);
    const json::object& o = root.as_object();
    if (!o.contains("tiles") || !o.contains("mobs")) throw std::runtime_error("a level needs 'tiles' and 'mobs'");
    LevelModel level;
    level.width = asInt(o.if_contains("mapWidth"));
    level.height = asInt(o.if_contains("mapHeight"));
    const json::array* textures = o.contains("textures") ? &o.at("textures").as_array() : nullptr;
    for (const json::value& column : o.at("tiles").as_array()) {
        std::vector<Tile> tiles;
        for (const json::value& t : column.as_array()) {
            const json::object& to = t.as_object();
            Tile tile;
            tile.wall = texture(to, "wallTextureID", textures);
            tile.floor = texture(to, "floorTextureID", textures);
            tile.ceil = texture(to, "ceilTextureID", textures);
            tile.collision = asInt(to.if_contains("collision")) != 0;
            // Depends only on the wall texture name, not on the collision flag.
            tile.breakable = tile.wall && *tile.wall == "bricks.png";
            tiles.push_back(tile);
        }
        level.columns.push_back(tiles);
    }
    for (const json::value& m : o.at("mobs").as_array()) {
        const json::object& mo = m.as_object();
        Mob mob;
        if (const json::value* type = mo.if_contains("type"); type && type->is_string()) mob.type = type->as_string();
        mob.x = asDouble(mo.if_contains("x"));
        mob.y = asDouble(mo.if_contains("y"));
        // Each "player" entry overwrites start, and truncation picks the cell: x 3.5 → 3.
        if (mob.type == "player") level.start = std::make_pair(int(mob.x), int(mob.y));
        level.mobs.push_back(mob);
    }
    return level;
}

// Breadth-first flood from the start. The walk may enter breakable walls, since a bomb can open
// them, but no other colliding cell.
std::vector<std::pair<int, int>> unreachableCoins(const LevelModel& level) {
    std::vector<std::pair<int, int>> missing;
    std::vector<std::vector<bool>> seen(size_t(level.width), std::vector<bool>(size_t(level.height), false));
    std::deque<std::pair<int, int>> queue;
    // With no start, or a start off the map, the queue stays empty and every coin is reported.
    if (level.start && level.tile(level.start->first, level.start->second)) {
        seen[size_t(level.start->first)][size_t(level.start->second)] = true;
        queue.push_back(*level.start);
    }
    while (!queue.empty()) {
        auto [x, y] = queue.front();
        queue.pop_front();
        for (const auto& d : NEIGHBOURS) {
            int nx = x + d[0], ny = y + d[1];
            const Tile* t = level.tile(nx, ny);
            // tile() runs first, so seen is only indexed for cells inside the map.
            if (!t || seen[size_t(nx)][size_t(ny)] || (t->collision && !t->breakable)) continue;
            seen[size_t(nx)][size_t(ny)] = true;
            queue.push_back({nx, ny});
        }
    }
    for (const Mob& m : level.mobs) {
        if (m.type != "coin") continue;
        int x = int(m.x), y = int(m.y);
        // A coin counts as missed when it is off the map, never reached, or in a blocking cell. A
        // coin inside a brick wall is reached but still reported, because blocks() is true there.
        if (!level.tile(x, y) || !seen[size_t(x)][size_t(y)] || level.blocks(x, y)) missing.push_back({x, y});
    }
    return missing;
}

// Breadth-first walk over open cells only; unlike unreachableCoins, breakable walls block here. It
// returns 0 when from equals to, and -1 when from blocks or to is never reached.
int walkDistance(const LevelModel& level, std::pair<int, int> from, std::pair<int, int> to) {
    if (level.blocks(from.first, from.second)) return -1;
    std::vector<std::vector<int>> dist(size_t(level.width), std::vector<int>(size_t(level.height), -1));
    std::deque<std::pair<int, int>> queue{from};
    dist[size_t(from.first)][size_t(from.second)] = 0;
    while (!queue.empty()) {
        auto [x, y] = queue.front();
        queue.pop_front();
        // The target is checked when it leaves the queue, so the first time it does, its distance
        // is the shortest.
        if (std::make_pair(x, y) == to) return dist[size_t(x)][size_t(y)];
        for (const auto& d : NEIGHBOURS) {
            int nx = x + d[0], ny = y + d[1];
            if (level.blocks(nx, ny) || dist[size_t(nx)][size_t(ny)] >= 0) continue;
            dist[size_t(nx)][size_t(ny)] = dist[size_t(x)][size_t(y)] + 1;
            queue.push_back({nx, ny});
        }
    }
    return -1;
}

// Every cell reached after (1, 1) has an open neighbour, the one it was reached from. In effect
// only (1, 1) itself can be listed.
std::vector<std::pair<int, int>> menuDeadEnds(const LevelModel& level) {
    // The walk goes from open cell to open neighbour, whatever the level's own start.
    std::vector<std::pair<int, int>> dead;
    // A blocking (1, 1) is reported on its own, without walking.
    if (level.blocks(1, 1)) return {{1, 1}};
    std::vector<std::vector<bool>> seen(size_t(level.width), std::vector<bool>(size_t(level.height), false));
    std::deque<std::pair<int, int>> queue{{1, 1}};
    seen[1][1] = true;
    while (!queue.empty()) {
        auto [x, y] = queue.front();
        queue.pop_front();
        int open = 0;
        for (const auto& d : NEIGHBOURS) {
            int nx = x + d[0], ny = y + d[1];
            if (level.blocks(nx, ny)) continue;
            ++open;
            if (!seen[size_t(nx)][size_t(ny)]) {
                seen[size_t(nx)][size_t(ny)] = true;
                queue.push_back({nx, ny});
            }
        }
        if (open == 0) dead.push_back({x, y});
    }
    return dead;
}

}  // namespace assettest
