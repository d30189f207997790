// The manifest lists every asset the game reads, each file is there with the size the
// manifest gives, and every picture decodes with the sizes and transparency the
// renderer needs.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <filesystem>
#include <set>

#include "tests/game_assets/AssetFiles.h"
#include "tools/assetc/Png.h"

using namespace assettest;
namespace json = boost::json;

namespace {

// The EXPECT records a wrong name without stopping, while at() throws if "name" or "assets" is
// missing. The assets array is returned as a copy.
json::array manifestAssets() {
    json::value manifest = json::parse(readText(runPath("manifest/default.json")));
    EXPECT_EQ(manifest.at("name").as_string(), "default");
    return manifest.at("assets").as_array();
}

// v & (v - 1) clears the lowest set bit, so the result is zero only for a power of two: 16 & 15 =
// 0, but 24 & 23 = 16.
bool powerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

}  // namespace

TEST(Manifest, ListsEveryAssetTheGameReadsWithItsTypeAndSize) {
    json::array assets = manifestAssets();
    std::set<std::string> listed;
    for (const json::value& entry : assets) {
        std::string path(entry.at("path").as_string());
        std::string type(entry.at("type").as_string());
        listed.insert(path);
        // A path must stay inside the run folder: it may contain no ".." and may not start with a
        // slash.
        EXPECT_EQ(path.find(".."), std::string::npos) << path;
        EXPECT_NE(path.front(), '/') << path;
        ASSERT_TRUE(std::filesystem::exists(runPath(path))) << path;
        // The size on disk must equal the manifest's "size", compared as unsigned 64-bit.
        EXPECT_EQ(std::filesystem::file_size(runPath(path)), uint64_t(entry.at("size").as_int64())) << path;
        std::string ext = std::filesystem::path(path).extension().string();
        // The type the manifest must give follows from the extension. Sprite files such as
        // .aseprite and .ase expect BINARY.
        std::string want = ext == ".json" ? "TEXT" : ext == ".png" ? "IMAGE" : ext == ".ogg" ? "SOUND" : "BINARY";
        EXPECT_EQ(type, want) << path;
    }
    // Checks the other direction: every required asset must be listed, while extra manifest
    // entries are allowed.
    for (const std::string& path : requiredAssets()) EXPECT_TRUE(listed.count(path)) << path << " is not listed";
}

TEST(Images, TexturesDecodeWithPowerOfTwoSidesAndNoTransparency) {
    int textures = 0;
    // Every entry in the textures folder is decoded as PNG, whatever its name.
    for (const auto& entry : std::filesystem::directory_iterator(runPath("assets/textures"))) {
        assetkit::Image image = assetkit::readPng(entry.path().string());
        std::string name = entry.path().filename().string();
        EXPECT_TRUE(powerOfTwo(image.width) && powerOfTwo(image.height)) << name;
        EXPECT_TRUE(image.width == 16 || image.width == 32) << name;
        // ASSERT stops at the first texel that is not fully opaque in each texture.
        for (uint32_t p : image.pixels) ASSERT_EQ(assetkit::alphaOf(p), 255) << name << " has see-through texels";
        ++textures;
    }
    EXPECT_GE(textures, 7) << "bricks, floor, ceiling, metal and at least three more looks";
}

TEST(Images, ScreensAndPreviewHaveTheirSizesAndCleanTransparency) {
    struct Case {
        const char* path;
        int width, height;
        bool opaque;
    } cases[] = {
        {"assets/ui/died.png", 32, 32, true},
        {"assets/ui/survived.png", 32, 32, true},
        {"assets/sprites/bomb.png", 16, 16, false},
    };
    for (const Case& c : cases) {
        assetkit::Image image = assetkit::readPng(runPath(c.path));
        EXPECT_EQ(image.width, c.width) << c.path;
        EXPECT_EQ(image.height, c.height) << c.path;
        size_t visible = 0;
        for (uint32_t p : image.pixels) {
            // The renderer only skips the word 0: every other pixel must be fully opaque.
            if (p != 0) {
                ++visible;
                EXPECT_EQ(assetkit::alphaOf(p), 255) << c.path;
            }
        }
        // Opaque screens may have no zero pixels at all. The preview must have more than 10
        // visible ones.
        if (c.opaque) EXPECT_EQ(visible, image.pixels.size()) << c.path;
        else EXPECT_GT(visible, 10u) << c.path;
    }
}
