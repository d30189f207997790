// Level loading and the grid lookups of GameMap; see GameMap.h.
//
// The JSON reader gives untyped values; the loader converts them the game's way:
// integers from numbers truncated toward zero (true is 1, anything else 0), reals
// from numbers only, and names compared exactly. What the loader cannot work with
// (no tiles or mobs list, an entry that is not an object, a texture index without a
// textures list, no start) is a LevelError naming the level, never a bad read.
#include "code/game/GameMap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "code/RequiredAsset.h"
#include "code/game/tiles/DestructableTile.h"
#include "platform/assets/Assets.h"

namespace game {

namespace {

using nlohmann::json;

const std::string TEXTURE_DIR = "assets/textures/";

// Integers beyond 32 bits saturate.
int32_t saturate(double v) {
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);  // truncates toward zero
}

// The value of key in obj as a 32-bit integer; absent, null, strings and the like are 0.
int32_t readInt(const json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end()) return 0;
    const json& v = *it;
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_number_unsigned()) return saturate(double(v.get<uint64_t>()));
    if (v.is_number_integer()) return saturate(double(v.get<int64_t>()));
    if (v.is_number_float()) return saturate(v.get<double>());
    return 0;
}

// The value of key as a real; anything but a number is 0.
double readFloat(const json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number()) return 0.0;
    return it->get<double>();
}

bool hasValue(const json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && !it->is_null();
}

// The reader's text without its numbering "[json.exception.kind.123] ".
std::string withoutId(const std::string& what) {
    const size_t close = what.find("] ");
    return what.starts_with('[') && close != std::string::npos ? what.substr(close + 2) : what;
}

// "line 3, column 8: <the reader's reason>" for a parse error, without the reader's
// own numbering ("[json.exception.parse_error.101] parse error at ..."), which tells a
// player nothing. Lines and columns count from 1; a column counts bytes.
std::string whereAndWhy(const std::string& text, const json::parse_error& e) {
    // e.byte is the 1-based place of the last byte read; 0 when the reader gave none.
    const size_t end = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    size_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < end; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    const std::string what = e.what();
    const size_t colon = what.find(": ");
    const std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
    return "line " + std::to_string(line) + ", column " + std::to_string(end - lineStart + 1) + ": " + reason;
}

class Loader {
public:
    Loader(const std::string& levelName, const LevelSources& sources) : _name(levelName), _sources(sources) {}

    std::shared_ptr<GameMap> load(const std::string& text) {
        json level;
        try {
            level = json::parse(text);
        } catch (const json::parse_error& e) {
            fail("is not JSON: " + whereAndWhy(text, e));
        } catch (const json::exception& e) {
            // A number too large for a double ("number overflow parsing '1e999'").
            fail("is not JSON: " + withoutId(e.what()));
        }
        if (!level.is_object()) fail("is not a JSON object");

        auto map = std::make_shared<GameMap>();
        map->mapWidth = readInt(level, "mapWidth");
        map->mapHeight = readInt(level, "mapHeight");
        auto textures = level.find("textures");
        if (textures != level.end() && textures->is_array()) _textures = &*textures;

        const json& tiles = list(level, "tiles");
        for (size_t x = 0; x < tiles.size(); ++x) {
            const json& column = tiles[x];
            if (!column.is_array()) fail("column " + std::to_string(x) + " of \"tiles\" is not a list");
            std::vector<std::shared_ptr<MapTile>> tileColumn;
            tileColumn.reserve(column.size());
            for (size_t y = 0; y < column.size(); ++y)
                tileColumn.push_back(makeTile(column[y], int32_t(x), int32_t(y)));
            map->tiles.push_back(std::move(tileColumn));
        }

        const json& mobs = list(level, "mobs");
        for (size_t i = 0; i < mobs.size(); ++i) placeObject(*map, mobs[i], i);

        if (!map->cameraPosition) map->cameraPosition = firstOpenCell(*map);
        if (!map->cameraPosition) fail("has no start: no \"player\" entry and every cell blocks");
        return map;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw LevelError("Level \"" + _name + "\" " + what);
    }

    const json& list(const json& level, const char* key) const {
        auto it = level.find(key);
        if (it == level.end()) fail(std::string("has no \"") + key + "\" list");
        if (!it->is_array()) fail(std::string("has a \"") + key + "\" that is not a list");
        return *it;
    }

    // Text of the textures entry a tile's key indexes: "null" outside the list or for
    // a null entry, as the path is built either way.
    std::string textureName(const json& tile, const char* key, int32_t x, int32_t y) const {
        if (!_textures)
            fail("names a texture at tile (" + std::to_string(x) + ", " + std::to_string(y) +
                 ") but has no \"textures\" list");
        const int32_t index = readInt(tile, key);
        if (index < 0 || size_t(index) >= _textures->size()) return "null";
        const json& entry = (*_textures)[size_t(index)];
        if (entry.is_null()) return "null";
        if (entry.is_string()) return entry.get<std::string>();
        return entry.dump();
    }

    std::shared_ptr<platform::BitmapData> image(const json& tile, const char* key, int32_t x, int32_t y) const {
        if (!hasValue(tile, key)) return nullptr;
        const std::string path = TEXTURE_DIR + textureName(tile, key, x, y);
        return _sources.images ? _sources.images(path) : nullptr;
    }

    std::shared_ptr<MapTile> makeTile(const json& t, int32_t x, int32_t y) const {
        if (!t.is_object())
            fail("has a tile (" + std::to_string(x) + ", " + std::to_string(y) + ") that is not an object");
        // Brick walls can be broken by bombs.
        const bool bricks = hasValue(t, "wallTextureID") && textureName(t, "wallTextureID", x, y) == "bricks.png";
        std::shared_ptr<MapTile> tile;
        if (bricks)
            tile = std::make_shared<tiles::DestructableTile>();
        else
            tile = std::make_shared<MapTile>();
        tile->floorTexture = image(t, "floorTextureID", x, y);
        tile->wallTexture = image(t, "wallTextureID", x, y);
        tile->ceilTexture = image(t, "ceilTextureID", x, y);
        tile->collision = readInt(t, "collision") != 0;
        tile->cell = std::make_shared<Cell>(Cell{x, y});
        return tile;
    }

    void placeObject(GameMap& map, const json& entry, size_t index) const {
        if (!entry.is_object()) fail("has a \"mobs\" entry " + std::to_string(index) + " that is not an object");
        auto typeIt = entry.find("type");
        if (typeIt == entry.end() || !typeIt->is_string()) return;
        const std::string& type = typeIt->get_ref<const std::string&>();
        const double x = readFloat(entry, "x");
        const double y = readFloat(entry, "y");
        if (type == "player") {
            map.cameraPosition = std::make_shared<platform::Point>(platform::Point{x, y});
            return;
        }
        LevelObjectKind kind;
        if (type == "coin")
            kind = LevelObjectKind::COIN;
        else if (type == "ghost")
            kind = LevelObjectKind::GHOST;
        else if (type == "ghost_spawn")
            kind = LevelObjectKind::GHOST_SPAWN;
        else
            return;
        std::shared_ptr<raycaster::Sprite> object = _sources.objects ? _sources.objects(kind) : nullptr;
        if (!object) fail("has a \"" + type + "\" entry that could not be made");
        object->x = x;
        object->y = y;
        if (kind == LevelObjectKind::GHOST) {
            map.mobs.push_back(std::move(object));
        } else {
            map.sprites.push_back(std::move(object));
            if (kind == LevelObjectKind::COIN) ++map.numCoins;
        }
    }

    // The centre of the first open tile, column by column.
    static std::shared_ptr<platform::Point> firstOpenCell(const GameMap& map) {
        for (size_t x = 0; x < map.tiles.size(); ++x)
            for (size_t y = 0; y < map.tiles[x].size(); ++y)
                if (!map.tiles[x][y]->collision)
                    return std::make_shared<platform::Point>(platform::Point{double(x) + 0.5, double(y) + 0.5});
        return nullptr;
    }

    const std::string& _name;
    const LevelSources& _sources;
    const json* _textures = nullptr;
};

}  // namespace

std::shared_ptr<platform::BitmapData> assetImage(const std::string& path) {
    // A file that is there must be a picture; a name with no file is a cell without one.
    if (platform::Assets::exists(path) || platform::Assets::unreadable(path)) return requireBitmapData(path);
    return platform::Assets::getBitmapData(path, true);
}

std::optional<raycaster::TileInfo> GameMap::getTile(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= mapWidth || y >= mapHeight) return std::nullopt;
    if (size_t(x) >= tiles.size()) return std::nullopt;
    const auto& column = tiles[size_t(x)];
    if (size_t(y) >= column.size() || !column[size_t(y)]) return std::nullopt;
    const MapTile& t = *column[size_t(y)];
    return raycaster::TileInfo{t.wallTexture.get(), t.floorTexture.get(), t.ceilTexture.get(), t.collision};
}

std::shared_ptr<GameMap> GameMap::fromJson(const std::string& text, const std::string& levelName,
                                           const LevelSources& sources) {
    return Loader(levelName, sources).load(text);
}

std::shared_ptr<GameMap> GameMap::emptyRoom(int32_t width, int32_t height, const ImageLoader& images) {
    auto load = [&images](const std::string& name) { return images ? images(TEXTURE_DIR + name) : nullptr; };
    auto map = std::make_shared<GameMap>();
    map->mapWidth = width;
    map->mapHeight = height;
    map->defaultFloorTexture = load("floor.png");
    map->defaultCeilTexture = load("ceiling.png");
    const auto bricks = load("bricks.png");
    for (int32_t x = 0; x < width; ++x) {
        std::vector<std::shared_ptr<MapTile>> column;
        for (int32_t y = 0; y < height; ++y) {
            auto tile = std::make_shared<MapTile>();
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1) {
                tile->collision = true;
                tile->wallTexture = bricks;
            }
            column.push_back(std::move(tile));
        }
        map->tiles.push_back(std::move(column));
    }
    const int32_t midX = width / 2, midY = height / 2;
    if (midX >= 0 && midY >= 0 && size_t(midX) < map->tiles.size() && size_t(midY) < map->tiles[size_t(midX)].size())
        map->tiles[size_t(midX)][size_t(midY)]->ceilTexture = load("metal.png");
    return map;
}

}  // namespace game
