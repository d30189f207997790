// The sprite files: they parse as the published format, carry the tags, slices, sizes
// and timings the game plays them by, and use the format's features (layers, a hidden
// layer, compressed and linked cels, palettes, tag directions, varying durations).
#include <gtest/gtest.h>

#include <map>

#include "tests/game_assets/AssetFiles.h"
#include "tools/assetc/Aseprite.h"

using namespace assettest;
using assetkit::AseFile;

namespace {

// Every sprite file the per-file parse test and the format-feature tally walk over; a file added
// here must itself have at least one frame, two layers, and palette and layer chunks in frame 0,
// and it also adds to the feature totals.
const char* const SPRITES[] = {
    "assets/sprites/coin.aseprite",    "assets/sprites/ghost.aseprite",       "assets/sprites/bomb.aseprite",
    "assets/sprites/explosion.ase",    "assets/ui/labels.aseprite",           "assets/ui/instructions_kb.aseprite",
    "assets/ui/instructions_gp.aseprite",
};

// Reads the whole file from its run path and parses it with readAseprite; each call parses afresh,
// so no test sees another's AseFile.
AseFile load(const std::string& path) { return assetkit::readAseprite(readBytes(runPath(path))); }

// Linear search by name that returns the first tag that matches, or nullptr; the pointer points
// into file.tags, so it is valid only while that AseFile lives, and callers ASSERT on it before
// dereferencing.
const assetkit::AseTag* tag(const AseFile& file, const std::string& name) {
    for (const auto& t : file.tags)
        if (t.name == name) return &t;
    return nullptr;
}

// Sums the duration of every frame; the tests read the sum as milliseconds, so their 3000 to 12000
// bound means 3 to 12 seconds.
int totalDuration(const AseFile& file) {
    int sum = 0;
    for (const auto& f : file.frames) sum += f.duration;
    return sum;
}

}  // namespace

// Each file must have a frame, two layers and a positive duration on every frame, with its palette
// and layer chunks in frame 0.
TEST(Sprites, EveryFileParsesWithLayersAndTimedFrames) {
    for (const char* path : SPRITES) {
        AseFile file = load(path);
        EXPECT_GE(file.frames.size(), 1u) << path;
        EXPECT_GE(file.layers.size(), 2u) << path;
        for (const auto& frame : file.frames) EXPECT_GE(frame.duration, 1) << path;
        // Everything the player reads sits in the first frame.
        const auto& first = file.frames[0].chunkTypes;
        // chunkTypes lists the chunk codes frame 0 carries; find returning end() would mean the
        // palette chunk sits in a later frame or is absent.
        EXPECT_NE(std::find(first.begin(), first.end(), assetkit::ase::CHUNK_PALETTE), first.end()) << path;
        EXPECT_NE(std::find(first.begin(), first.end(), assetkit::ase::CHUNK_LAYER), first.end()) << path;
        // A tag's last frame must be a valid frame index: with 5 frames, 'to' may be at most 4.
        for (const auto& t : file.tags) EXPECT_LT(t.to, int(file.frames.size())) << path << " tag " << t.name;
    }
}

TEST(Sprites, TheGameFindsItsTagsAndSizes) {
    // The game drives the bomb by two tags, "burn" and "critical", so both must exist under those
    // exact names.
    AseFile bomb = load("assets/sprites/bomb.aseprite");
    const assetkit::AseTag* burn = tag(bomb, "burn");
    ASSERT_TRUE(burn);
    // A 'to' of 3 gives the fuse frames 3, 2, 1 and 0 to count down through.
    EXPECT_GE(burn->to, 3) << "the fuse counts down over several frames (from frame 'to' to 0)";
    const assetkit::AseTag* critical = tag(bomb, "critical");
    ASSERT_TRUE(critical);
    // The critical frames start after the burn frames: if burn ends at frame 3, critical must
    // start at frame 4 or later.
    EXPECT_GT(critical->from, burn->to) << "the last second has frames of its own";

    // The expected canvas size and smallest frame count for each sprite whose size the game relies
    // on.
    struct Case {
        const char* path;
        int width, height;
        int minFrames;
    } cases[] = {
        {"assets/sprites/coin.aseprite", 16, 16, 6},
        {"assets/sprites/ghost.aseprite", 32, 32, 4},
        {"assets/sprites/explosion.ase", 32, 32, 5},
        {"assets/ui/instructions_kb.aseprite", 32, 32, 6},
        {"assets/ui/instructions_gp.aseprite", 32, 32, 6},
    };
    for (const Case& c : cases) {
        AseFile file = load(c.path);
        EXPECT_EQ(file.width, c.width) << c.path;
        EXPECT_EQ(file.height, c.height) << c.path;
        EXPECT_GE(int(file.frames.size()), c.minFrames) << c.path;
    }
    // The two instruction animations must play between 3 and 12 seconds in total, summed over all
    // their frames.
    for (const char* path : {"assets/ui/instructions_kb.aseprite", "assets/ui/instructions_gp.aseprite"}) {
        int total = totalDuration(load(path));
        EXPECT_GE(total, 3000) << path << ": a few seconds";
        EXPECT_LE(total, 12000) << path << ": a few seconds";
    }
}

// Each menu label is a slice that is at most 30 x 5 pixels, lies inside the canvas, is white on
// clear and is trimmed to its word.
TEST(Sprites, LabelsAreSmallWhiteSlices) {
    AseFile labels = load("assets/ui/labels.aseprite");
    // The pixel checks read frame 0 as composed from its layers, not any single layer's cel.
    assetkit::Image frame = assetkit::composeFrame(labels, 0);
    for (const char* name : {"start", "quit", "resume"}) {
        const assetkit::AseSlice* slice = nullptr;
        // If two slices share a name, the last one in the list is the one checked.
        for (const auto& s : labels.slices)
            if (s.name == name) slice = &s;
        ASSERT_TRUE(slice) << name;
        const assetkit::Rect& r = slice->bounds;
        EXPECT_LE(r.height, 5) << name;
        EXPECT_LE(r.width, 30) << name;
        // Keeps every frame.at call below inside the image, since the loops run over the whole
        // slice.
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= labels.width && r.y + r.height <= labels.height) << name;
        int white = 0;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) {
                uint32_t p = frame.at(x, y);
                // The value 0 counts as empty; any other pixel must be exactly 0xFFFFFFFF, so a
                // grey or part-transparent pixel fails.
                if (p == 0) continue;
                EXPECT_EQ(p, 0xFFFFFFFFu) << name << " has a pixel that is not white at " << x << "," << y;
                ++white;
            }
        // More than 10 white pixels, so a slice cut to the wrong, empty area fails.
        EXPECT_GT(white, 10) << name;
        // The slice is cut to the word, so the menu centres the word itself.
        bool leftUsed = false, rightUsed = false;
        // A pixel in the first and in the last column shows the slice is tight on both sides; rows
        // above and below are not checked.
        for (int y = r.y; y < r.y + r.height; ++y) {
            leftUsed = leftUsed || frame.at(r.x, y) != 0;
            rightUsed = rightUsed || frame.at(r.x + r.width - 1, y) != 0;
        }
        EXPECT_TRUE(leftUsed && rightUsed) << name;
    }
}

// Every world sprite frame is composed, and each pixel other than 0 must have alpha 255.
TEST(Sprites, WorldSpritesAreFullyOpaqueOrFullyClear) {
    // The renderer writes every pixel that is not the word 0 without blending.
    for (const char* path : {"assets/sprites/coin.aseprite", "assets/sprites/ghost.aseprite",
                             "assets/sprites/bomb.aseprite", "assets/sprites/explosion.ase"}) {
        AseFile file = load(path);
        for (size_t f = 0; f < file.frames.size(); ++f) {
            assetkit::Image image = assetkit::composeFrame(file, int(f));
            int visible = 0;
            for (uint32_t p : image.pixels) {
                if (p == 0) continue;
                ++visible;
                // ASSERT stops at the first partly transparent pixel instead of reporting each
                // one.
                ASSERT_EQ(assetkit::alphaOf(p), 255) << path << " frame " << f;
            }
            // Explosion frames are exempt from the minimum pixel count; every other sprite needs
            // more than 8 visible pixels in each frame.
            if (std::string(path).find("explosion") == std::string::npos) {
                EXPECT_GT(visible, 8) << path << " frame " << f;
            }
        }
    }
}

// Counts are summed over all files in SPRITES, so each feature must appear somewhere in the set,
// not in every file.
TEST(Sprites, UseTheFormatsFeatures) {
    int hiddenLayers = 0, linked = 0, compressed = 0, userData = 0;
    std::map<uint8_t, int> directions;
    std::map<int, int> depths;
    bool durationsVary = false;
    for (const char* path : SPRITES) {
        AseFile file = load(path);
        // depths maps a colour depth to how many files use it; two keys mean the files use at
        // least two depths.
        ++depths[file.colorDepth];
        userData += file.userDataChunks;
        // A layer counts as hidden when its LAYER_VISIBLE bit is clear.
        for (const auto& l : file.layers) hiddenLayers += !(l.flags & assetkit::ase::LAYER_VISIBLE);
        for (const auto& t : file.tags) ++directions[t.direction];
        for (const auto& f : file.frames) {
            // Each frame is compared with frame 0 of its own file, so one file with differing
            // durations is enough.
            durationsVary = durationsVary || f.duration != file.frames[0].duration;
            for (const auto& c : f.cels) {
                // Comparisons add as 0 or 1, counting linked and compressed cels across all frames
                // and files.
                linked += c.type == assetkit::ase::CEL_LINKED;
                compressed += c.type == assetkit::ase::CEL_COMPRESSED;
            }
        }
    }
    EXPECT_GE(hiddenLayers, 1);
    EXPECT_GE(linked, 5);
    EXPECT_GE(compressed, 10);
    EXPECT_GE(userData, 1);
    EXPECT_TRUE(durationsVary);
    // count returns 1 when at least one tag in any file uses that direction, and 0 when none does.
    EXPECT_TRUE(directions.count(assetkit::ase::FORWARD));
    EXPECT_TRUE(directions.count(assetkit::ase::REVERSE));
    EXPECT_TRUE(directions.count(assetkit::ase::PING_PONG));
    EXPECT_GE(depths.size(), 2u) << "indexed and RGBA (or grey) sprites";
}
