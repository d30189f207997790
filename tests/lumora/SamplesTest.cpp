// The sprite player against real files written by the Aseprite editor: every sample
// with frames builds a player, and frames the editor rendered to PNG (files that use
// only normal blending at full opacity) compose to the very same pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <stdexcept>

#include "lumora/Lumora.h"
#include "tests/support/Samples.h"
#include "tools/codeckit/Png.h"

namespace lumora::test {
namespace {

namespace fs = std::filesystem;

// The path comes from the build-time macro LUMORA_SAMPLES_DIR, and every sample and render is
// searched for under it.
const fs::path SAMPLES = LUMORA_SAMPLES_DIR;

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector, which the reader then has to reject.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The comparison is case-sensitive, so .ASE or .Aseprite files are not picked up.
bool isSprite(const fs::path& p) { return p.extension() == ".aseprite" || p.extension() == ".ase"; }

std::vector<fs::path> sampleFiles() {
    std::vector<fs::path> out;
    for (const auto& entry : fs::recursive_directory_iterator(SAMPLES))
        if (entry.is_regular_file() && isSprite(entry.path())) out.push_back(entry.path());
    // Directory order is unspecified, so sorting keeps the order of failures and output the same
    // from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// The editor's render of a frame; none when the file is no readable PNG.
std::optional<codeckit::Picture> readPng(const fs::path& path) {
    try {
        // Only std::runtime_error becomes no picture; other exception types propagate.
        return codeckit::readPng(path.string());
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

class Samples : public ::testing::Test {
protected:
    void SetUp() override {
        QX_REQUIRE_SAMPLES(SAMPLES);
    }
};

TEST_F(Samples, EverySampleWithFramesBuildsAPlayer) {
    int built = 0;
    for (const auto& path : sampleFiles()) {
        const auto name = fs::relative(path, SAMPLES).string();
        const auto bytes = readFile(path);
        std::shared_ptr<korvel::Korvel> file;
        // The reader's stdout is captured and dropped. Any exception just leaves file empty, which
        // is reported below as no frames.
        testing::internal::CaptureStdout();
        try {
            file = korvel::Korvel::fromBytes(bytes);
        } catch (...) {
        }
        testing::internal::GetCapturedStdout();
        if (!file || file->frames.empty()) {
            ADD_FAILURE() << name << ": the reader gives no frames";
            continue;
        }
        testing::internal::CaptureStdout();
        try {
            // Building the player and spawning each slice run in one try block, so an exception
            // from either becomes a failure naming the sample.
            auto sprite = std::make_shared<Lumora>(file, nullptr, nullptr, false);
            EXPECT_EQ(file->frames.size(), sprite->get_frames().size()) << name;
            // Right after building, the shown bitmap is the first frame's own picture.
            EXPECT_EQ(sprite->get_frames()[0].bitmapData, sprite->get_bitmap()->bitmapData()) << name;
            for (const auto& [sliceName, slice] : *sprite->get_slices()) {
                auto copy = sprite->spawn(sliceName);
                EXPECT_EQ(sprite->get_frames().size(), copy->get_frames().size()) << name << " slice " << sliceName;
            }
            ++built;
            // Written to std::cerr because stdout is being captured at this point.
            std::cerr << "[ BUILT    ] " << name << ": " << sprite->get_frames().size() << " frames\n";
        } catch (const std::exception& e) {
            ADD_FAILURE() << name << ": " << e.what();
        }
        testing::internal::GetCapturedStdout();
    }
    // This fails when no sample built, as with an empty samples directory.
    EXPECT_GT(built, 0);
}

TEST_F(Samples, ComposedFramesEqualTheEditorsRenders) {
    // NAME.frameN.png, and NAME.editor-frameN.png for the editor's own exports.
    const std::regex renderName(R"((.+?)\.(?:editor-)?frame([0-9]+)\.png)");
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(SAMPLES)) {
        std::smatch m;
        const std::string fileName = entry.path().filename().string();
        if (!std::regex_match(fileName, m, renderName)) continue;
        const fs::path dir = entry.path().parent_path();
        fs::path spritePath;
        // .ase is checked after .aseprite, so it is used when both exist.
        for (const char* ext : {".aseprite", ".ase"})
            if (fs::exists(dir / (m[1].str() + ext))) spritePath = dir / (m[1].str() + ext);
        const std::string name = fs::relative(entry.path(), SAMPLES).string();
        if (spritePath.empty()) {
            ADD_FAILURE() << name << ": no sprite file beside the render";
            continue;
        }
        const int frameIndex = std::stoi(m[2].str());

        testing::internal::CaptureStdout();
        auto sprite = Lumora::fromBytes(readFile(spritePath), false);
        testing::internal::GetCapturedStdout();

        bool plain = true;
        // Only sprites whose every layer has blend mode 0 and opacity 255 are compared; others are
        // skipped.
        for (const auto& layer : *sprite->get_layers()) plain = plain && layer->blendMode == 0 && layer->opacity == 255;
        if (!plain) {
            std::cout << "[ SKIPPED  ] " << name << ": layers with other blending or opacity\n";
            continue;
        }
        const auto png = readPng(entry.path());
        ASSERT_TRUE(png) << name << ": unreadable PNG";
        ASSERT_LT(size_t(frameIndex), sprite->get_frames().size()) << name;
        // frameIndex was checked against the frame count just above.
        const auto& picture = *sprite->get_frames()[size_t(frameIndex)].bitmapData;
        ASSERT_EQ(png->width, picture.width()) << name;
        ASSERT_EQ(png->height, picture.height()) << name;
        int mismatches = 0;
        for (int y = 0; y < png->height; ++y) {
            for (int x = 0; x < png->width; ++x) {
                const uint32_t want = png->argb[size_t(y) * size_t(png->width) + size_t(x)];
                const uint32_t got = picture.getPixel32(x, y);
                // Fully transparent pixels are equal whatever their colour bytes.
                const bool same = (want >> 24 == 0 && got >> 24 == 0) || want == got;
                // Each mismatch is counted, but only the first three per render are reported.
                if (!same && ++mismatches <= 3)
                    ADD_FAILURE() << name << " at (" << x << ", " << y << "): want " << std::hex << want << " got "
                                  << got;
            }
        }
        EXPECT_EQ(0, mismatches) << name;
        if (mismatches == 0) std::cout << "[ MATCHED  ] " << name << "\n";
        // Every render that reached the comparison is counted, matched or not; skipped ones are
        // not.
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace lumora::test
