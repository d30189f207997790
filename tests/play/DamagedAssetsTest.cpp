// Damaged asset files end the game with an error box that names the file and says
// what is wrong with it: a sprite, a level and a picture, each cut in half, empty and
// replaced by garbage, read from a library of their own beside the game's.
// Missing assets are errors that name them.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "code/RequiredAsset.h"
#include "code/game/AnimSprite.h"
#include "code/game/Game.h"
#include "code/game/mobs/Ghost.h"
#include "platform/Assets.h"
#include "platform/System.h"
#include "tests/play/PlayFixture.h"
#include "tests/support/FakeNative.h"
#include "tests/support/TestFolder.h"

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

struct Kind {
    const char* path;   // in the run folder, and in the damaged library
    const char* type;   // in the manifest
    std::function<void(const std::string& id)> use;  // what the game does with it
};

struct Damage {
    const char* name;
    std::function<std::string(const std::string& good)> make;
};

TEST_F(DamagedAssets, EachDamagedFileEndsInABoxNamingItsPathAndTheReason) {
    const Kind kinds[] = {
        {mobs::Ghost::PATH, "BINARY", [](const std::string& id) { AnimSprite sprite(id); }},
        {"assets/levels/level1.json", "TEXT", [](const std::string& id) { Game level{std::optional(id)}; }},
        {"assets/ui/died.png", "IMAGE", [](const std::string& id) { requireBitmapData(id); }},
    };
    const Damage damages[] = {
        {"cut in half", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
        {"empty", [](const std::string&) { return std::string(); }},
        {"garbage", [](const std::string& good) { return std::string(good.size(), '\x5A'); }},
    };
    const fs::path top = support::testFolder("damaged_assets_");
    for (const auto& damage : damages) {
        // One library per damage, under its own name, so every file is read afresh.
        const std::string library = std::string("damaged_") + std::to_string(&damage - damages);
        const fs::path root = top / library;
        std::string manifest = R"({"name": ")" + library + R"(", "assets": [)";
        for (const auto& kind : kinds) {
            writeFile(root / kind.path, damage.make(readFile(fs::path(QX_RUNTIME_DIR) / kind.path)));
            manifest += std::string(&kind == kinds ? "" : ", ") + R"({"path": ")" + kind.path + R"(", "type": ")" +
                        kind.type + R"("})";
        }
        writeFile(root / "manifest/default.json", manifest + "]}");
        platform::Assets::libraryPaths()[library] = (root / "manifest/default.json").string();
        std::string error;
        ASSERT_TRUE(platform::Assets::loadLibrary(library, {}, &error)) << error;

        for (const auto& kind : kinds) {
            const std::string id = library + ":" + kind.path;
            fake::boxes.clear();
            const int code = platform::System::runGuarded([&] {
                kind.use(id);
                return 0;
            });
            EXPECT_EQ(code, -1) << id << " " << damage.name;
            ASSERT_EQ(fake::boxes.size(), 1u) << id << " " << damage.name;
            const std::string& box = fake::boxes[0];
            EXPECT_EQ(box.rfind("Error|", 0), 0u) << box;
            EXPECT_NE(box.find("\"" + id + "\""), std::string::npos) << damage.name << ": " << box;
            // After the path, the reader's reason: more than a bare word.
            const std::string reason = box.substr(box.find("\"" + id + "\"") + id.size() + 2);
            EXPECT_GT(reason.size(), 10u) << damage.name << ": " << box;
            EXPECT_EQ(box.find("null"), std::string::npos) << damage.name << ": " << box;
        }
        platform::Assets::unloadLibrary(library);
        platform::Assets::libraryPaths().erase(library);
    }
    fs::remove_all(top);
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

}  // namespace
}  // namespace game::test
