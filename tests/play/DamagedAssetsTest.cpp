// Damaged asset files end the game with an error box that names the file and says
// what is wrong with it: a sprite, a level, a picture and a level's texture, each cut
// in half, cut to 100 bytes, empty and replaced by garbage, read from a library of
// their own beside the game's. Files that are there but cannot be read (a folder in
// their place, no permission) say the system's reason; memory running out is not
// called damage. Missing assets are errors that name them, but a texture a level
// names without a file is a cell without that image. A damaged file that the game
// needs only later in a game (a ghost's sprite) ends the start instead.
#include <regex.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "code/ApplicationMain.h"
#include "code/FirstScreen.h"
#include "code/Main.h"
#include "code/RequiredAsset.h"
#include "code/Survived.h"
#include "code/game/AnimSprite.h"
#include "code/game/Game.h"
#include "code/game/LevelObjects.h"
#include "code/game/mobs/Ghost.h"
#include "code/game/obj/BombPreview.h"
#include "code/game/obj/Explosion.h"
#include "code/menu/MainMenu.h"
#include "code/menu/MenuItem.h"
#include "platform/app/System.h"
#include "platform/assets/Assets.h"
#include "tests/play/PlayFixture.h"
#include "tests/support/FakeNative.h"
#include "tests/support/TestFolder.h"
#include "tests/support/Unprivileged.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;

using DamagedAssets = PlayTest;

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

constexpr size_t DAMAGES = 4;  // cut in half, cut to 100 bytes, empty, garbage

// Stands for "line L, column C" of the end of the damaged text in a pattern: where
// the JSON reader runs out of a level cut short.
constexpr const char* AT_END = "@END";

struct Kind {
    const char* path;   // in the run folder, and in the damaged library
    const char* type;   // in the manifest
    std::function<void(const std::string& id)> use;  // what the game does with it
    // What the box says after the quoted path, per damage (a POSIX extended regular
    // expression).
    const char* says[DAMAGES];
};

// The library's name in an id "name:path".
std::string libraryOf(const std::string& id) { return id.substr(0, id.find(':')); }

// A level whose one wall is the texture of the asset id, loaded as the game loads its
// levels, but from the id's library.
void loadLevelWithWall(const std::string& id) {
    const std::string library = libraryOf(id);
    const std::string file = id.substr(id.rfind('/') + 1);
    const LevelSources sources{[&library](const std::string& path) { return assetImage(library + ":" + path); },
                               makeLevelObject};
    GameMap::fromJson(R"({"textures": [")" + file + R"("], "tiles": [[{"wallTextureID": 0}, {}]], "mobs": []})",
                      "assets/levels/walls.json", sources);
}

// A sprite, a level, a picture and a texture, each used the way the game uses it.
// The level's reasons are the JSON reader's own words, which are not pinned here.
const Kind KINDS[] = {
    {mobs::Ghost::PATH,
     "BINARY",
     [](const std::string& id) { AnimSprite sprite(id); },
     {R"(: frame [0-9]+ of [0-9]+: the data ends: [0-9]+ bytes wanted, [0-9]+ left)",
      R"(: the file header: the data ends: 128 bytes wanted, 100 left)",
      R"(: the file header: the data ends: 128 bytes wanted, 0 left)",
      R"(: Invalid magic number \(should be 0xA5E0\))"}},
    {"assets/levels/level1.json",
     "TEXT",
     [](const std::string& id) { Game level{std::optional(id)}; },
     {R"( is not JSON: @END: .+)", R"( is not JSON: @END: .+)", R"( is not JSON: line 1, column 1: .+)",
      R"( is not JSON: line 1, column 1: .+)"}},
    {"assets/ui/died.png",
     "IMAGE",
     [](const std::string& id) { requireBitmapData(id); },
     {R"(: PNG: read beyond end of data)", R"(: PNG: read beyond end of data)", R"(: PNG: no data)",
      R"(: PNG: Not a PNG file)"}},
    {"assets/textures/crypt.png",
     "IMAGE",
     loadLevelWithWall,
     {R"(: PNG: read beyond end of data)", R"(: PNG: read beyond end of data)", R"(: PNG: no data)",
      R"(: PNG: Not a PNG file)"}},
};

// "line L, column C" of the place just past the end of text, as the level loader
// counts them (from 1; a column counts bytes).
std::string endOf(const std::string& text) {
    const size_t lastBreak = text.rfind('\n');
    const size_t lineStart = lastBreak == std::string::npos ? 0 : lastBreak + 1;
    return "line " + std::to_string(std::count(text.begin(), text.end(), '\n') + 1) + ", column " +
           std::to_string(text.size() - lineStart + 1);
}

// The pattern with AT_END replaced by the end of damaged.
std::string pattern(std::string says, const std::string& damaged) {
    if (const size_t at = says.find(AT_END); at != std::string::npos)
        says.replace(at, std::string(AT_END).size(), endOf(damaged));
    return says;
}

// Whether all of text matches pattern (std::regex draws false warnings from GCC 12).
bool fullMatch(const std::string& text, const std::string& pattern) {
    regex_t re;
    if (regcomp(&re, ("^(" + pattern + ")$").c_str(), REG_EXTENDED | REG_NOSUB) != 0) {
        ADD_FAILURE() << "bad pattern " << pattern;
        return false;
    }
    const bool matches = regexec(&re, text.c_str(), 0, nullptr, 0) == 0;
    regfree(&re);
    return matches;
}

struct Damage {
    const char* name;
    std::function<std::string(const std::string& good)> make;
};

// Writes a manifest at root that lists every kind's file (the files themselves are
// the caller's).
void writeManifest(const std::string& name, const fs::path& root) {
    std::string manifest = R"({"name": ")" + name + R"(", "assets": [)";
    for (const auto& kind : KINDS)
        manifest += std::string(&kind == KINDS ? "" : ", ") + R"({"path": ")" + kind.path + R"(", "type": ")" +
                    kind.type + R"("})";
    writeFile(root / "manifest/default.json", manifest + "]}");
}

// Loads the manifest at root as the library name.
void loadLibrary(const std::string& name, const fs::path& root) {
    if (!fs::exists(root / "manifest/default.json")) writeManifest(name, root);
    platform::Assets::libraryPaths()[name] = (root / "manifest/default.json").string();
    std::string error;
    ASSERT_TRUE(platform::Assets::loadLibrary(name, {}, &error)) << error;
}

void unloadLibrary(const std::string& name) {
    platform::Assets::unloadLibrary(name);
    platform::Assets::libraryPaths().erase(name);
}

// The one error box that using the asset id shows, as "caption|text"; empty (after
// a failure) when there is not exactly one or the game does not end with -1.
std::string boxOf(const Kind& kind, const std::string& id) {
    fake::boxes.clear();
    const int code = platform::System::runGuarded([&] {
        kind.use(id);
        return 0;
    });
    EXPECT_EQ(code, -1) << id;
    EXPECT_EQ(fake::boxes.size(), 1u) << id;
    return fake::boxes.size() == 1 ? fake::boxes[0] : std::string();
}

TEST_F(DamagedAssets, EachDamagedFileEndsInABoxNamingItsPathAndTheReason) {
    const Damage damages[DAMAGES] = {
        {"cut in half", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
        {"cut to 100 bytes", [](const std::string& good) { return good.substr(0, 100); }},
        {"empty", [](const std::string&) { return std::string(); }},
        {"garbage", [](const std::string& good) { return std::string(good.size(), '\x5A'); }},
    };
    const fs::path top = support::testFolder("damaged_assets_");
    for (const auto& damage : damages) {
        // One library per damage, under its own name, so every file is read afresh.
        const std::string library = std::string("damaged_") + std::to_string(&damage - damages);
        const fs::path root = top / library;
        std::map<std::string, std::string> damaged;  // by path
        for (const auto& kind : KINDS) {
            damaged[kind.path] = damage.make(readFile(fs::path(QX_RUNTIME_DIR) / kind.path));
            writeFile(root / kind.path, damaged[kind.path]);
        }
        loadLibrary(library, root);

        for (const auto& kind : KINDS) {
            const std::string id = library + ":" + kind.path;
            const std::string box = boxOf(kind, id);
            EXPECT_EQ(box.rfind("Error|", 0), 0u) << box;
            EXPECT_NE(box.find("\"" + id + "\""), std::string::npos) << damage.name << ": " << box;
            // After the path, the reader's reason for this kind of damage.
            const std::string reason = box.substr(box.find("\"" + id + "\"") + id.size() + 2);
            EXPECT_TRUE(fullMatch(reason, pattern(kind.says[&damage - damages], damaged[kind.path])))
                << damage.name << ": " << box;
            EXPECT_EQ(box.find("null"), std::string::npos) << damage.name << ": " << box;
            // The readers' own numbering of their errors ("[json.exception.parse_error.101]")
            // tells a player nothing.
            EXPECT_EQ(box.find("[json."), std::string::npos) << damage.name << ": " << box;
        }
        unloadLibrary(library);
    }
    fs::remove_all(top);
}

TEST_F(DamagedAssets, AFileThatIsThereButCannotBeReadEndsInABoxWithTheSystemsReason) {
    const fs::path root = support::testFolder("unreadable_assets_");
    for (const auto& kind : KINDS) fs::create_directories(root / kind.path);
    loadLibrary("folders", root);
    for (const auto& kind : KINDS) {
        const std::string id = std::string("folders:") + kind.path;
        EXPECT_EQ("Error|Unreadable asset \"" + id + "\": a folder, not a file", boxOf(kind, id));
    }
    unloadLibrary("folders");
    fs::remove_all(root);
}

TEST_F(DamagedAssets, AFileThatMayNotBeReadSaysPermissionDenied) {
    const fs::path root = support::testFolder("locked_assets_");
    for (const auto& kind : KINDS)
        writeFile(root / kind.path, readFile(fs::path(QX_RUNTIME_DIR) / kind.path));
    writeManifest("locked", root);
    support::openToEveryone(root);
    for (const auto& kind : KINDS) fs::permissions(root / kind.path, fs::perms::none);
    // Root may read the files anyway: the game runs in a child that is not root.
    support::FreshDeathTestChildren fresh;
    EXPECT_EXIT(
        {
            support::becomeUnprivilegedOrExit();
            loadLibrary("locked", root);
            for (const auto& kind : KINDS)
                std::fprintf(stderr, "%s\n", boxOf(kind, std::string("locked:") + kind.path).c_str());
            std::exit(testing::Test::HasFailure() ? 3 : 0);
        },
        testing::ExitedWithCode(0),
        "Error\\|Unreadable asset \"locked:assets/sprites/ghost.aseprite\": Permission denied\n"
        "Error\\|Unreadable asset \"locked:assets/levels/level1.json\": Permission denied\n"
        "Error\\|Unreadable asset \"locked:assets/ui/died.png\": Permission denied\n"
        "Error\\|Unreadable asset \"locked:assets/textures/crypt.png\": Permission denied\n");
    fs::remove_all(root);
}

TEST_F(DamagedAssets, RunningOutOfMemoryWhileReadingIsNotADamagedFile) {
    fake::boxes.clear();
    const int code = platform::System::runGuarded([] {
        readAsset(mobs::Ghost::PATH, []() -> int { throw std::bad_alloc(); });
        return 0;
    });
    EXPECT_EQ(-1, code);
    ASSERT_EQ(1u, fake::boxes.size());
    EXPECT_EQ(std::string("Error|Out of memory while reading asset \"") + mobs::Ghost::PATH + "\"", fake::boxes[0]);
}

TEST_F(DamagedAssets, ASpriteCutShortSaysWhereTheFileEnds) {
    const std::string good = readFile(fs::path(QX_RUNTIME_DIR) / mobs::Ghost::PATH);
    const std::string cut = good.substr(0, good.size() / 2);
    try {
        readAsset(mobs::Ghost::PATH, [&] {
            return lumora::Lumora::fromBytes(std::span(reinterpret_cast<const uint8_t*>(cut.data()), cut.size()), false);
        });
        ADD_FAILURE() << "no error";
    } catch (const DamagedAsset& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind(std::string("Damaged asset \"") + mobs::Ghost::PATH + "\": frame ", 0), 0u) << text;
        EXPECT_NE(text.find("the data ends: "), std::string::npos) << text;
    }
}

TEST_F(DamagedAssets, MissingAssetsAreErrorsNamingThem) {
    try {
        Game missing(std::string("assets/levels/nowhere.json"));
        ADD_FAILURE() << "no error";
    } catch (const MissingAsset& e) {
        EXPECT_NE(std::string(e.what()).find("assets/levels/nowhere.json"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Game::current, nullptr) << "a screen that failed to be made is not current";
    try {
        AnimSprite sprite("assets/sprites/nothing.aseprite");
        ADD_FAILURE() << "no error";
    } catch (const MissingAsset& e) {
        EXPECT_NE(std::string(e.what()).find("assets/sprites/nothing.aseprite"), std::string::npos) << e.what();
    }
}

TEST_F(DamagedAssets, ATextureThatNamesNoFileLeavesTheCellWithoutThatImage) {
    testing::internal::CaptureStdout();
    auto map = GameMap::fromJson(R"({"textures": ["nowhere.png", "crypt.png"], "tiles": [[)"
                                 R"({"wallTextureID": 0, "floorTextureID": 7, "ceilTextureID": 1}, {}]], "mobs": []})",
                                 "assets/levels/walls.json");
    testing::internal::GetCapturedStdout();
    const auto& tile = map->tiles.at(0).at(0);
    EXPECT_FALSE(tile->wallTexture) << "no such file";
    EXPECT_FALSE(tile->floorTexture) << "an index outside the list";
    EXPECT_EQ(tile->ceilTexture, platform::Assets::getBitmapData("assets/textures/crypt.png")) << "a file of the game";
}

// The start with the game's first screen, over a copy of the run folder (its sounds
// left out, which the start does not check) in which one file is damaged.
class DamagedAtStart : public PlayTest {
protected:
    void SetUp() override {
        fake::events.clear();
        RunningGame::SetUp();
    }
    void TearDown() override {
        Main::firstState = nullptr;
        forgetParsedSprites();
        PlayTest::TearDown();
    }

    // The sprite players kept for the run, so that the next start reads the files again.
    static void forgetParsedSprites() {
        AnimSprite::korvelCache.clear();
        menu::MenuItem::lib.reset();
    }

    // A copy of the run folder's files but the sounds, under root, with its manifest.
    static void copyRunFolder(const fs::path& root) {
        auto run = platform::AssetLibrary::fromManifest(std::string(QX_RUNTIME_DIR) + "/manifest/default.json");
        ASSERT_TRUE(run);
        std::string manifest = R"({"name": "default", "assets": [)";
        for (const auto& entry : run->entries()) {
            if (entry.type == platform::AssetType::SOUND) continue;
            writeFile(root / entry.path, readFile(fs::path(QX_RUNTIME_DIR) / entry.path));
            const char* type = entry.type == platform::AssetType::TEXT    ? "TEXT"
                               : entry.type == platform::AssetType::IMAGE ? "IMAGE"
                                                                          : "BINARY";
            manifest += std::string(manifest.back() == '[' ? "" : ", ") + R"({"path": ")" + entry.path +
                        R"(", "type": ")" + type + R"("})";
        }
        writeFile(root / "manifest/default.json", manifest + "]}");
    }

    // The boxes shown by the start of the game over root's library as the game's own.
    std::vector<std::string> startOver(const fs::path& root) {
        support::unloadGameAssets();
        platform::Assets::libraryPaths()[platform::Assets::DEFAULT_LIBRARY] = (root / "manifest/default.json").string();
        std::string error;
        EXPECT_TRUE(platform::Assets::loadLibrary(platform::Assets::DEFAULT_LIBRARY, {}, &error)) << error;
        forgetParsedSprites();
        Main::firstState = firstScreen;
        fake::boxes.clear();
        testing::internal::CaptureStdout();
        const int code = platform::System::runGuarded([this] {
            ApplicationMain::start(*window->stage());
            return 0;
        });
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, fake::boxes.empty() ? 0 : -1);
        Main::firstState = nullptr;
        support::unloadGameAssets();
        std::string restored;
        EXPECT_TRUE(support::loadGameAssets(&restored)) << restored;
        return fake::boxes;
    }
};

TEST_F(DamagedAtStart, AFileTheGameNeedsOnlyLaterEndsTheStartInItsBox) {
    struct Case {
        const char* name;
        const char* path;
        std::function<void(const fs::path& file)> damage;
        const char* says;  // the whole box (a POSIX extended regular expression)
    };
    auto cutTo = [](size_t bytes) {
        return [bytes](const fs::path& file) { writeFile(file, readFile(file).substr(0, bytes)); };
    };
    auto garbage = [](const fs::path& file) { writeFile(file, std::string(fs::file_size(file), 'Z')); };
    const Case cases[] = {
        {"a ghost cut to 100 bytes", mobs::Ghost::PATH, cutTo(100),
         R"(Error\|Damaged asset "assets/sprites/ghost.aseprite": the file header: the data ends: 128 bytes wanted, )"
         R"(100 left)"},
        {"the explosion cut to 100 bytes", obj::Explosion::PATH, cutTo(100),
         R"(Error\|Damaged asset "assets/sprites/explosion.ase": the file header: .+)"},
        {"the gamepad's instructions replaced by garbage", "assets/ui/instructions_gp.aseprite", garbage,
         R"(Error\|Damaged asset "assets/ui/instructions_gp.aseprite": Invalid magic number \(should be 0xA5E0\))"},
        {"the bomb's picture empty", obj::BombPreview::PATH, cutTo(0),
         R"(Error\|Damaged asset "assets/sprites/bomb.png": PNG: no data)"},
        {"the survived picture replaced by garbage", Survived::PICTURE, garbage,
         R"(Error\|Damaged asset "assets/ui/survived.png": PNG: Not a PNG file)"},
        {"a texture of the levels cut to 100 bytes", "assets/textures/crypt.png", cutTo(100),
         R"(Error\|Damaged asset "assets/textures/crypt.png": PNG: read beyond end of data)"},
        {"a texture of the levels with a folder in its place", "assets/textures/crypt.png",
         [](const fs::path& file) {
             fs::remove(file);
             fs::create_directories(file);
         },
         R"(Error\|Unreadable asset "assets/textures/crypt.png": a folder, not a file)"},
        {"the played level replaced by garbage", Game::DEFAULT_LEVEL, garbage,
         R"(Error\|Level "assets/levels/level1.json" is not JSON: line 1, column 1: .+)"},
    };
    const fs::path top = support::testFolder("damaged_start_");
    {
        const fs::path whole = top / "whole";
        copyRunFolder(whole);
        EXPECT_TRUE(startOver(whole).empty()) << "the run folder's own files start";
        ASSERT_TRUE(Main::instance());
        EXPECT_TRUE(std::dynamic_pointer_cast<menu::MainMenu>(Main::instance()->currentState()));
    }
    for (const Case& c : cases) {
        RunningGame::TearDown();
        RunningGame::SetUp();
        const fs::path root = top / std::to_string(&c - cases);
        copyRunFolder(root);
        c.damage(root / c.path);
        const auto boxes = startOver(root);
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_TRUE(fullMatch(boxes[0], c.says)) << c.name << ": " << boxes[0];
    }
    fs::remove_all(top);
}

}  // namespace
}  // namespace game::test
