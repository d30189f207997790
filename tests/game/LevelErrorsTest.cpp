// Levels the game cannot play end in a LevelError that names the level and the
// fault, never in a bad read.
#include <gtest/gtest.h>

#include "code/game/GameMap.h"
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

}  // namespace
}  // namespace game::test
