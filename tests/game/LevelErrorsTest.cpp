// Levels the game cannot play end in a LevelError that names the level and the
// fault, never in a bad read.
#include <gtest/gtest.h>

#include <cstdint>

#include "code/game/GameMap.h"
#include "code/raycaster/Raycaster.h"
#include "tests/game/LevelFixture.h"

namespace game::test {
namespace {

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
        FakeImages images;
        try {
            GameMap::fromJson(c.text, "assets/levels/broken.json", images.sources());
            ADD_FAILURE() << c.name << ": no error";
        } catch (const LevelError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("assets/levels/broken.json"), std::string::npos) << c.name << ": " << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << c.name << ": " << what;
        }
    }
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
    int loaded = 0;
    for (int round = 0; round < 400; ++round) {
        std::string text = valid;
        for (uint32_t edits = 1 + next() % 3; edits > 0; --edits) {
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
    }
    EXPECT_GT(loaded, 0) << "some damage (in numbers, say) still loads";
}

}  // namespace
}  // namespace game::test
