// The game's own level files, as the asset build writes them, load into maps that
// the game can play: every texture they name is a shipped image, the start is an
// open cell, and the placed objects are counted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "code/game/GameMap.h"
#include "tests/game/LevelFixture.h"

namespace game::test {
namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ShippedLevels, LoadWithShippedTexturesAndAnOpenStart) {
    const std::filesystem::path run = QX_RUNTIME_DIR;
    for (const char* name : {"assets/levels/level1.json", "assets/levels/menu.json"}) {
        const auto path = run / name;
        ASSERT_TRUE(std::filesystem::exists(path)) << path << " (built by the assets target)";
        FakeImages images;
        auto map = GameMap::fromJson(readFile(path), name, images.sources());
        EXPECT_GT(map->mapWidth, 0) << name;
        EXPECT_EQ(map->tiles.size(), size_t(map->mapWidth)) << name;
        for (const std::string& request : images.requests)
            EXPECT_TRUE(std::filesystem::exists(run / request)) << name << " names " << request;
        ASSERT_TRUE(map->cameraPosition) << name;
        const auto start = map->getTile(int32_t(map->cameraPosition->x), int32_t(map->cameraPosition->y));
        ASSERT_TRUE(start) << name;
        EXPECT_FALSE(start->collision) << name << ": the start is inside a blocking cell";
        EXPECT_EQ(map->collectedCoins, 0) << name;
    }
}

}  // namespace
}  // namespace game::test
