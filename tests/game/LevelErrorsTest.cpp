// Levels the game cannot play end in a LevelError that names the level and the
// fault, never in a bad read.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>

#include "code/game/GameMap.h"
#include "code/game/PathSearch.h"
#include "code/raycaster/Raycaster.h"
#include "tests/game/LevelFixture.h"

namespace game::test {
namespace {

// The text of the LevelError that loading text as "assets/levels/broken.json" ends
// in; empty, after a failure, when it loads.
std::string levelError(const std::string& text, const std::string& name) {
    FakeImages images;
    try {
        GameMap::fromJson(text, "assets/levels/broken.json", images.sources());
    } catch (const LevelError& e) {
        return e.what();
    }
    ADD_FAILURE() << name << ": no error";
    return {};
}

TEST(LevelErrors, EachBrokenLevelNamesTheLevelAndTheFault) {
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {"not JSON", "{\"tiles\": [", "is not JSON"},
        {"empty text", "", "is not JSON"},
        {"not an object", "[1, 2]", "is not a JSON object"},
        {"no tiles", R"({"mobs": []})", "has no \"tiles\" list"},
        {"tiles not a list", R"({"tiles": {}, "mobs": []})", "\"tiles\" that is not a list"},
        {"no mobs", R"({"tiles": [[{}]]})", "has no \"mobs\" list"},
        {"mobs not a list", R"({"tiles": [[{}]], "mobs": 3})", "\"mobs\" that is not a list"},
        {"column not a list", R"({"tiles": [{}], "mobs": []})", "column 0 of \"tiles\" is not a list"},
        {"tile not an object", R"({"tiles": [[{}, 5]], "mobs": []})", "tile (0, 1) that is not an object"},
        {"mob not an object", R"({"tiles": [[{}]], "mobs": [{"type": "coin"}, "ghost"]})",
         "\"mobs\" entry 1 that is not an object"},
        {"texture index without textures", R"({"tiles": [[{"wallTextureID": 0}]], "mobs": []})",
         "names a texture at tile (0, 0) but has no \"textures\" list"},
        {"textures not a list", R"({"textures": "bricks.png", "tiles": [[{"floorTextureID": 0}]], "mobs": []})",
         "has no \"textures\" list"},
        {"no start and no open cell", R"({"tiles": [[{"collision": 1}]], "mobs": []})", "has no start"},
        {"no start and no cells", R"({"tiles": [], "mobs": []})", "has no start"},
    };
    for (const Case& c : cases) {
        const std::string what = levelError(c.text, c.name);
        EXPECT_NE(what.find("assets/levels/broken.json"), std::string::npos) << c.name << ": " << what;
        EXPECT_NE(what.find(c.says), std::string::npos) << c.name << ": " << what;
    }
}

// Where the reader stopped is the loader's own count; the reason is the reader's, whose
// words may change with its version, so only its presence and the absence of its
// numbering ("[json.exception.parse_error.101]") are checked.
TEST(LevelErrors, ALevelThatIsNotJsonSaysWhereAndWhyWithoutTheReadersNumbering) {
    struct Case {
        const char* name;
        std::string text;
        const char* where;  // "line L, column C", or empty when the reader gives no place
    };
    const Case cases[] = {
        {"words", "not JSON, just words\n", "line 1, column 2"},
        {"a fault on the third line", "{\n  \"tiles\": [\n    [1,, 2]\n", "line 3, column 8"},
        {"cut short: the column just past the end", "{\"tiles\": [", "line 1, column 12"},
        {"cut after a line break", "{\"a\": 1\n", "line 2, column 1"},
        {"empty", "", "line 1, column 1"},
        // The reader stops on the line break itself, which is the last byte of line 1.
        {"a line break inside a string", "{\"a\": \"b\n\"}", "line 1, column 9"},
        {"a number beyond a double", "[1e999]", ""},
    };
    const std::string head = "Level \"assets/levels/broken.json\" is not JSON: ";
    for (const Case& c : cases) {
        const std::string what = levelError(c.text, c.name);
        const std::string place = *c.where ? std::string(c.where) + ": " : "";
        ASSERT_EQ(what.rfind(head + place, 0), 0u) << c.name << ": " << what;
        const std::string reason = what.substr(head.size() + place.size());
        EXPECT_FALSE(reason.empty()) << c.name;
        EXPECT_EQ(reason.find("[json."), std::string::npos) << c.name << ": " << what;
        EXPECT_EQ(reason.find("line "), std::string::npos) << c.name << ": the place only once: " << what;
    }
    EXPECT_NE(levelError("[1e999]", "overflow").find("1e999"), std::string::npos) << "names the number";
}

TEST(LevelErrors, AnEmptyLevelWithAStartIsFine) {
    FakeImages images;
    auto map = GameMap::fromJson(R"({"tiles": [], "mobs": [{"type": "player", "x": 1, "y": 2}]})", "empty.json",
                                 images.sources());
    EXPECT_TRUE(map->tiles.empty());
    EXPECT_EQ(map->cameraPosition->y, 2.0);
}

TEST(LevelErrors, DamagedLevelsLoadOrFailCleanlyAndWhatLoadsCanBeRendered) {
    // A valid level damaged a few bytes at a time: every variant either loads or
    // ends in a LevelError, and every map that loads renders and collides without
    // a bad read (the sanitizer build checks that).
    const std::string valid = R"({"mapWidth": 3, "mapHeight": 2, "textures": ["bricks.png", "stone.png"],)"
                              R"( "tiles": [[{"wallTextureID": 0, "collision": true}, {"floorTextureID": 1}],)"
                              R"( [{"ceilTextureID": 1}, {}], [{"collision": 1}, {"wallTextureID": 1}]],)"
                              R"( "mobs": [{"type": "player", "x": 1.5, "y": 1.5}, {"type": "coin", "x": 2, "y": 0.5}]})";
    const std::string alphabet = "{}[]\",:-.e019 ";
    uint32_t seed = 2024;
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    // Crafted on purpose besides: objects anywhere a number can put them (cells at the
    // ends of the 32-bit range, whose distances overflow 64-bit integers).
    auto withObject = [&valid](const std::string& type, const std::string& x, const std::string& y) {
        std::string text = valid;
        text.insert(text.rfind(']'), R"(, {"type": ")" + type + R"(", "x": )" + x + R"(, "y": )" + y + "}");
        return text;
    };
    const std::string crafted[] = {
        withObject("ghost_spawn", "-3e9", "-3e9"),
        withObject("ghost_spawn", "-2147483648", "2147483647.5"),
        withObject("ghost", "1e300", "-1e300"),
        withObject("coin", "-2147483649", "0.5"),
    };
    constexpr int ROUNDS = 400;
    int loaded = 0;
    for (int round = 0; round < ROUNDS + int(std::size(crafted)); ++round) {
        const bool damaged = round < ROUNDS;
        std::string text = damaged ? valid : crafted[round - ROUNDS];
        for (uint32_t edits = damaged ? 1 + next() % 3 : 0; edits > 0; --edits) {
            const size_t at = next() % text.size();
            switch (next() % 3) {
                case 0: text[at] = alphabet[next() % alphabet.size()]; break;
                case 1: text.erase(at, 1 + next() % 4); break;
                default: text.insert(at, text.substr(next() % text.size(), 1 + next() % 6)); break;
            }
        }
        FakeImages images;
        std::shared_ptr<GameMap> map;
        try {
            map = GameMap::fromJson(text, "damaged.json", images.sources());
        } catch (const LevelError&) {
            continue;
        }
        ++loaded;
        ASSERT_TRUE(map->cameraPosition) << text;
        raycaster::Raycaster rc(8, 8, 100.0, map);
        rc.render();
        rc.cameraCollision();
        // The ghosts' path search from every object's cell, as spawn points and ghosts run it.
        PathSearch search(*map);
        for (const auto* list : {&map->mobs, &map->sprites})
            for (const auto& o : *list)
                search.find(std::make_shared<Cell>(Cell{cellOf(o->x), cellOf(o->y)}), map->cameraPosition->x,
                            map->cameraPosition->y);
    }
    EXPECT_GT(loaded, 0) << "some damage (in numbers, say) still loads";
}

}  // namespace
}  // namespace game::test
