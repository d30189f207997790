// The built assets read back through the game's own readers: the default library from
// the manifest with the platform's codecs, both levels through the level loader, and
// every sprite file through the sprite player, whose composed frames must match what
// the asset compiler wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "code/game/GameMap.h"
#include "code/game/Sounds.h"
#include "code/game/tiles/DestructableTile.h"
#include "lumora/Lumora.h"
#include "platform/Native.h"
#include "platform/assets/Assets.h"
#include "platform/sound/Sound.h"
#include "tests/game_assets/AssetFiles.h"
#include "tests/support/Codecs.h"
#include "tools/assetc/Aseprite.h"

using namespace assettest;
using platform::Assets;

namespace {

class GameReaders : public ::testing::Test {
protected:
    // Runs once before the suite's tests. Codecs are installed before the library loads, and the
    // default library is pointed at the run folder's manifest. A failed load stops the setup with
    // the loader's error text.
    static void SetUpTestSuite() {
        support::installCodecs();
        Assets::libraryPaths()[Assets::DEFAULT_LIBRARY] = runPath("manifest/default.json");
        std::string error;
        ASSERT_TRUE(Assets::loadLibrary(Assets::DEFAULT_LIBRARY, {}, &error)) << error;
    }
    // Unloads the library and then clears the path map, so later suites start with no library
    // configured.
    static void TearDownTestSuite() {
        Assets::unloadLibrary(Assets::DEFAULT_LIBRARY);
        Assets::libraryPaths().clear();
    }

    // Returns null when the library has no bytes for the path, so callers can ASSERT on the
    // pointer before using it.
    static std::shared_ptr<lumora::Lumora> sprite(const std::string& path) {
        auto bytes = Assets::getBytes(path);
        if (!bytes) return nullptr;
        return lumora::Lumora::fromBytes(*bytes, false);
    }
};

const char* const SPRITES[] = {
    "assets/sprites/coin.aseprite",    "assets/sprites/ghost.aseprite",       "assets/sprites/bomb.aseprite",
    "assets/sprites/explosion.ase",    "assets/ui/labels.aseprite",           "assets/ui/instructions_kb.aseprite",
    "assets/ui/instructions_gp.aseprite",
};

}  // namespace

// The file extension picks the reader: JSON as text, PNG as bitmap, OGG as sound, and anything
// else, such as .aseprite or .ase, as raw bytes. The minimums are 16 pixels wide, over 100 ms, or
// over 128 bytes.
TEST_F(GameReaders, TheDefaultLibraryGivesEveryAsset) {
    for (const std::string& path : requiredAssets()) {
        std::string ext = std::filesystem::path(path).extension().string();
        if (ext == ".json") {
            EXPECT_TRUE(Assets::getText(path)) << path;
        } else if (ext == ".png") {
            auto picture = Assets::getBitmapData(path);
            // ASSERT ends the test at the first missing asset, because the next line dereferences
            // the result.
            ASSERT_TRUE(picture) << path;
            EXPECT_GE(picture->width(), 16) << path;
        } else if (ext == ".ogg") {
            auto sound = Assets::getSound(path);
            ASSERT_TRUE(sound) << path;
            EXPECT_GT(sound->length(), 100.0) << path << " (ms)";
        } else {
            auto bytes = Assets::getBytes(path);
            ASSERT_TRUE(bytes) << path;
            EXPECT_GT(bytes->size(), 128u) << path;
        }
    }
}

// A mistyped name would be a sound that silently never plays; one written twice, a
// sound in another's place.
TEST_F(GameReaders, EverySoundTheGameNamesIsAFileOfTheRunFolder) {
    // The game's own sound names are checked twice: once as files on disk, and once as decodable
    // sounds in the library.
    const std::vector<std::string> names = game::sounds::all();
    for (const std::string& name : names) {
        EXPECT_TRUE(std::filesystem::is_regular_file(runPath(name))) << name;
        auto sound = Assets::getSound(name);
        ASSERT_TRUE(sound) << name;
        EXPECT_GT(sound->length(), 100.0) << name << " (ms)";
    }
    // The set size equals the list size only when no name appears twice.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "each name once";
    // The helpers must build names that match the numbered files in requiredAssets, for example
    // ghost voice 4 → ghost_4.ogg.
    EXPECT_EQ(game::sounds::ghostVoice(4), "assets/sound/ghost_4.ogg");
    EXPECT_EQ(game::sounds::step(2), "assets/sound/step_2.ogg");
}

TEST_F(GameReaders, TheSpritePlayerComposesWhatTheCompilerWrote) {
    for (const char* path : SPRITES) {
        std::shared_ptr<lumora::Lumora> player = sprite(path);
        ASSERT_TRUE(player) << path;
        // The reference reading uses the same library bytes the player was built from, so both
        // sides start from identical input.
        assetkit::AseFile file = assetkit::readAseprite(*Assets::getBytes(path));
        ASSERT_EQ(player->frames().size(), file.frames.size()) << path;
        for (size_t f = 0; f < file.frames.size(); ++f) {
            const auto& picture = player->frames()[f].bitmapData;
            ASSERT_TRUE(picture) << path << " frame " << f;
            assetkit::Image expected = assetkit::composeFrame(file, int(f));
            ASSERT_EQ(picture->width(), expected.width) << path;
            ASSERT_EQ(picture->height(), expected.height) << path;
            auto pixels = picture->pixels();
            size_t differing = 0;
            // Counts packed pixel words that differ, comparing index by index once width and
            // height have matched.
            for (size_t i = 0; i < pixels.size(); ++i) differing += pixels[i] != expected.pixels[i];
            EXPECT_EQ(differing, 0u) << path << " frame " << f;
            // Each frame's duration must equal the duration stored in the file.
            EXPECT_EQ(player->frames()[f].duration(), file.frames[f].duration) << path << " frame " << f;
        }
    }
}

TEST_F(GameReaders, ThePlayerFindsTheTagsAndSlicesTheGameAsksFor) {
    auto bomb = sprite("assets/sprites/bomb.aseprite");
    ASSERT_TRUE(bomb);
    // Both tags are asserted first, because at() below would throw on a missing name.
    ASSERT_TRUE(bomb->tags()->count("burn"));
    ASSERT_TRUE(bomb->tags()->count("critical"));
    EXPECT_GE(bomb->tags()->at("burn")->chunk()->toFrame, 3);
    // The last second plays "critical" on and on.
    bomb->play("critical");
    // 63 steps of 16 ms, 1008 ms in all. Afterwards the player must still be playing, at or past
    // the first frame of "critical".
    for (int ms = 0; ms < 1000; ms += 16) bomb->advance(16);
    EXPECT_TRUE(bomb->isPlaying());
    EXPECT_GE(bomb->currentFrame(), bomb->tags()->at("critical")->chunk()->fromFrame);

    auto labels = sprite("assets/ui/labels.aseprite");
    ASSERT_TRUE(labels);
    for (const char* name : {"start", "quit", "resume"}) {
        ASSERT_TRUE(labels->slices()->count(name)) << name;
        // Each label is spawned by slice name. It must fit in 30 x 5 and hold only fully
        // transparent 0 or opaque white pixels.
        auto label = labels->spawn(std::string(name), std::nullopt, std::nullopt, false);
        const auto& picture = label->bitmap()->bitmapData();
        ASSERT_TRUE(picture) << name;
        EXPECT_LE(picture->width(), 30) << name;
        EXPECT_LE(picture->height(), 5) << name;
        for (uint32_t p : picture->pixels()) EXPECT_TRUE(p == 0 || p == 0xFFFFFFFFu) << name;
    }

    // The instructions play once, from the first frame to the last, in a few seconds.
    for (const char* path : {"assets/ui/instructions_kb.aseprite", "assets/ui/instructions_gp.aseprite"}) {
        auto anim = sprite(path);
        ASSERT_TRUE(anim);
        int finished = 0;
        // The callback counts completions. The loop below stops at the first completion or after a
        // 20 s cap, so an animation that never finishes cannot hang the test.
        anim->play(std::nullopt, 1, [&] { ++finished; });
        int elapsed = 0;
        while (finished == 0 && elapsed < 20000) {
            anim->advance(16);
            elapsed += 16;
        }
        EXPECT_EQ(finished, 1) << path;
        EXPECT_EQ(anim->currentFrame(), int(anim->frames().size()) - 1) << path;
        // Time is counted in 16 ms steps, and the finish must land between 3 s and 12 s.
        EXPECT_GE(elapsed, 3000) << path;
        EXPECT_LE(elapsed, 12000) << path;
    }
}

TEST_F(GameReaders, TheLevelLoaderBuildsBothLevelsWithEveryImage) {
    struct Case {
        const char* path;
        int minCoins;
        int breakable;
    } cases[] = {
        {"assets/levels/level1.json", 20, 5},
        {"assets/levels/menu.json", 0, 0},
    };
    game::LevelSources sources;
    // The level loader fetches every texture through this callback, which calls getBitmapData with
    // its second argument set to true.
    sources.images = [](const std::string& path) { return Assets::getBitmapData(path, true); };
    for (const Case& c : cases) {
        auto text = Assets::getText(c.path);
        ASSERT_TRUE(text) << c.path;
        std::shared_ptr<game::GameMap> map = game::GameMap::fromJson(*text, c.path, sources);
        ASSERT_TRUE(map) << c.path;
        EXPECT_GE(map->numCoins, c.minCoins) << c.path;
        EXPECT_EQ(map->collectedCoins, 0) << c.path;
        ASSERT_TRUE(map->cameraPosition) << c.path;
        int breakable = 0;
        for (int x = 0; x < map->mapWidth; ++x)
            for (int y = 0; y < map->mapHeight; ++y) {
                std::optional<raycaster::TileInfo> tile = map->getTile(x, y);
                ASSERT_TRUE(tile) << c.path << " " << x << "," << y;
                EXPECT_TRUE(tile->floorTexture && tile->ceilTexture) << c.path << " " << x << "," << y;
                // A cell must have a wall texture exactly when it collides.
                EXPECT_EQ(tile->wallTexture != nullptr, tile->collision) << c.path << " " << x << "," << y;
                // Counts cells whose tile object is a DestructableTile.
                breakable += dynamic_cast<const game::tiles::DestructableTile*>(map->tiles[size_t(x)][size_t(y)].get()) != nullptr;
            }
        EXPECT_GE(breakable, c.breakable) << c.path;
        // The camera position, truncated to its cell, must be on a cell that does not collide.
        EXPECT_FALSE(map->getTile(int(map->cameraPosition->x), int(map->cameraPosition->y))->collision) << c.path;
    }
}
