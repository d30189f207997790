// Frame composition: layer order, visibility, blend modes, linked cels and clipping.
#include <gtest/gtest.h>

#include "tests/lumora/Fixtures.h"

namespace lumora::test {
namespace {

// These are ARGB words; rgba writes them as R, G, B, A bytes for the 32-bit cels.
constexpr uint32_t RED = 0xFFFF0000;
constexpr uint32_t BLUE = 0xFF0000FF;

// A cel at alpha 0x80 over an empty frame keeps alpha 0x80, and the user-data, tag and slice
// chunks in the same frame leave the picture alone.
TEST(Compose, HalfAlphaCelKeepsItsAlphaWhateverFollows) {
    AseFile file;
    file.frames.push_back({100,
                           {chunk::layer("l"), chunk::rawCel(0, 1, 1, 1, 1, rgba(0x80FF0000)), chunk::userData("note"),
                            chunk::tags({{0, 0, 0, "t"}}), chunk::slice("s", false, {{0, 0, 0, 2, 2}})}});
    auto sprite = load(file);
    EXPECT_EQ(0x80FF0000u, pixel(*sprite, 0, 1, 1));
    EXPECT_EQ(0u, pixel(*sprite, 0, 0, 0));
}

// Layer 1 is declared after layer 0, so it is the upper one. Its cel is listed first, yet where
// the cels overlap at (1, 1) blue from layer 1 wins.
TEST(Compose, LayersAreDrawnBottomUpWhateverTheCelOrder) {
    AseFile file;
    file.frames.push_back({100,
                           {chunk::layer("bottom"), chunk::layer("top"), chunk::rawCel(1, 0, 0, 2, 2, rgba(BLUE, 4)),
                            chunk::rawCel(0, 1, 1, 2, 2, rgba(RED, 4))}});
    auto sprite = load(file);
    EXPECT_EQ(BLUE, pixel(*sprite, 0, 1, 1)) << "overlap shows the upper layer";
    EXPECT_EQ(RED, pixel(*sprite, 0, 2, 2));
}

// Layer flags 0 instead of the default 1 make the layer hidden, so the frame stays empty while the
// layer record still holds the decoded cel.
TEST(Compose, HiddenLayerIsDecodedButNotDrawn) {
    AseFile file;
    file.frames.push_back({100, {chunk::layer("hidden", 0), chunk::rawCel(0, 0, 0, 1, 1, rgba(RED))}});
    auto sprite = load(file);
    EXPECT_EQ(0u, pixel(*sprite, 0, 0, 0));
    auto cel = sprite->get_frames()[0].layers()[0]->cel;
    ASSERT_TRUE(cel);
    EXPECT_EQ(RED, cel->getPixel32(0, 0));
}

// With no cels, the frame picture still takes its size from the header, 5 x 3, and every pixel is
// 0.
TEST(Compose, FrameWithoutCelsIsTransparentAtTheHeaderSize) {
    AseFile file;
    file.width = 5;
    file.height = 3;
    file.frames.push_back({100, {chunk::layer("l")}});
    auto sprite = load(file);
    const auto& picture = *sprite->get_frames()[0].bitmapData;
    EXPECT_EQ(5, picture.width());
    EXPECT_EQ(3, picture.height());
    for (uint32_t p : picture.pixels()) EXPECT_EQ(0u, p);
}

TEST(Compose, CelsAreClippedAtTheFrameEdges) {
    AseFile file;
    file.width = 3;
    file.height = 3;
    // 2 x 2 cels at (-1, -1) and (2, 2): only their inner corners land.
    file.frames.push_back({100,
                           {chunk::layer("a"), chunk::layer("b"), chunk::rawCel(0, -1, -1, 2, 2, rgba(RED, 4)),
                            chunk::rawCel(1, 2, 2, 2, 2, rgba(BLUE, 4))}});
    auto sprite = load(file);
    // Red covers x and y from -1 to 0 and blue covers 2 to 3, so in a 3 x 3 frame only (0, 0) and
    // (2, 2) are coloured.
    EXPECT_EQ(RED, pixel(*sprite, 0, 0, 0));
    EXPECT_EQ(0u, pixel(*sprite, 0, 1, 0));
    EXPECT_EQ(0u, pixel(*sprite, 0, 1, 1));
    EXPECT_EQ(BLUE, pixel(*sprite, 0, 2, 2));
    EXPECT_EQ(0u, pixel(*sprite, 0, 2, 1));
}

TEST(Compose, HalfTransparentOverOpaqueRoundsAsTheEditor) {
    // The top row of the editor's layers2.ase: a reddish layer at alpha 0x43 and 0x8A over
    // opaque blue, and the editor's own export of it.
    AseFile file;
    file.width = 2;
    file.height = 1;
    file.frames.push_back({100,
                           {chunk::layer("blue"), chunk::layer("red"), chunk::rawCel(0, 0, 0, 2, 1, rgba(BLUE, 2)),
                            chunk::rawCel(1, 0, 0, 2, 1, concat({rgba(0x43F91616), rgba(0x8AF91616)}))}});
    auto sprite = load(file);
    // Each channel moves from the backdrop towards the source by a truncated amount. Green moves
    // 22 * 67 / 255 = 5.78, kept as 5; blue moves 233 * 67 / 255 = 61.2 down from 255, giving 194
    // = 0xC2.
    EXPECT_EQ(0xFF4105C2u, pixel(*sprite, 0, 0, 0));
    // At alpha 0x8A, red moves 249 * 138 / 255 = 134.75, kept as 134 = 0x86.
    EXPECT_EQ(0xFF860B81u, pixel(*sprite, 0, 1, 0));
}

TEST(Compose, BlendModesOfTheLayerTable) {
    struct Case {
        const char* name;
        int blendMode;
        uint32_t want;  // at the pixel where the upper cel (opaque blue) covers the lower (opaque red)
    };
    // Blend mode numbers index the layer table: 1 is multiply, 11 exclusion and 16 addition. Modes
    // 6 and 18 compose as normal, and 19 or -1 fall outside the table and compose normally too.
    const Case cases[] = {
        {"normal", 0, BLUE},
        {"exclusion erases", 11, 0x00000000},
        {"colour dodge as normal", 6, BLUE},
        {"divide as normal", 18, BLUE},
        {"19 is outside the table: normal", 19, BLUE},
        {"-1 is outside the table: normal", -1, BLUE},
        {"addition", 16, 0xFFFF00FF},
        {"multiply", 1, 0xFF000000},
    };
    for (const auto& c : cases) {
        AseFile file;
        file.width = 2;
        file.height = 1;
        file.frames.push_back({100,
                               {chunk::layer("lower"), chunk::layer("upper", 1, c.blendMode),
                                chunk::rawCel(0, 0, 0, 2, 1, rgba(RED, 2)), chunk::rawCel(1, 0, 0, 1, 1, rgba(BLUE))}});
        auto sprite = load(file);
        const uint32_t got = pixel(*sprite, 0, 0, 0);
        // For an erased pixel only the alpha is checked; the test leaves its colour channels open.
        if (c.want >> 24 == 0) EXPECT_EQ(0u, got >> 24) << c.name;
        else EXPECT_EQ(c.want, got) << c.name;
        // The upper cel covers only (0, 0), so (1, 0) checks that a blend mode does not reach past
        // its cel.
        EXPECT_EQ(RED, pixel(*sprite, 0, 1, 0)) << c.name << ": outside the upper cel";
    }
}

TEST(Compose, OpacityOfLayersAndCelsIsApplied) {
    struct Case {
        const char* name;
        int headerFlags;
        int layerOpacity;
        int celOpacity;
        int blendMode;
        uint32_t want;  // opaque red drawn over opaque blue
    };
    // Opacity 128 mixes red over blue as 255 * 128 / 255 = 128 red and 127 blue. Both at 128 give
    // 128 * 128 / 255 = 64.25, rounded to 64, so red is 0x40 and blue 0xBF. Addition turns red
    // over blue into magenta, and at 128 that gives red 0x80 with blue kept at 0xFF.
    const Case cases[] = {
        {"full opacity", 1, 255, 255, 0, RED},
        {"layer opacity 128", 1, 128, 255, 0, 0xFF80007F},
        {"cel opacity 128", 1, 255, 128, 0, 0xFF80007F},
        {"both 128: their rounded product, 64", 1, 128, 128, 0, 0xFF4000BF},
        {"layer opacity 0 hides the layer", 1, 0, 255, 0, BLUE},
        {"without header flag bit 0 the layer opacity is not used", 0, 0, 128, 0, 0xFF80007F},
        {"with a blend mode: addition at 128", 1, 128, 255, 16, 0xFF8000FF},
    };
    for (const auto& c : cases) {
        AseFile file;
        file.width = 1;
        file.height = 1;
        // With header flags 0, layer opacity 0 is ignored, yet cel opacity 128 still halves red.
        file.flags = c.headerFlags;
        file.frames.push_back({100,
                               {chunk::layer("below"), chunk::layer("l", 1, c.blendMode, c.layerOpacity),
                                chunk::rawCel(0, 0, 0, 1, 1, rgba(BLUE)),
                                chunk::rawCel(1, 0, 0, 1, 1, rgba(RED), c.celOpacity)}});
        EXPECT_EQ(c.want, pixel(*load(file), 0, 0, 0)) << c.name;
    }
}

// Frame 0 has a cel on layer 0 only; frames 1 and 2 link both layers to frame 0.
AseFile linkedFile() {
    // Frame 1 links layer 0 with a position of (0, 1) and links layer 1 to frame 0, which has no
    // cel there. Frame 2 links layer 1 to frame 2 itself.
    AseFile file;
    file.width = 2;
    file.height = 2;
    file.frames.push_back({100, {chunk::layer("a"), chunk::layer("b"), chunk::rawCel(0, 1, 0, 1, 1, rgba(RED))}});
    file.frames.push_back({100, {chunk::linkedCel(0, 0, 1, 0), chunk::linkedCel(1, 0, 0, 0)}});
    file.frames.push_back({100, {chunk::linkedCel(0, 0, 0, 0), chunk::linkedCel(1, 0, 0, 2)}});
    return file;
}

TEST(Compose, LinkedCelsReuseTheDecodedCelAtItsOwnPosition) {
    auto sprite = load(linkedFile());
    const auto& frames = sprite->get_frames();
    ASSERT_EQ(3u, frames.size());
    EXPECT_EQ(frames[0].layers()[0]->cel, frames[1].layers()[0]->cel) << "the very same cel object";
    // The link's own position (0, 1) is not used; the red pixel stays at (1, 0), where frame 0's
    // cel placed it.
    EXPECT_EQ(RED, pixel(*sprite, 1, 1, 0)) << "drawn where the original cel chunk placed it";
    EXPECT_EQ(0u, pixel(*sprite, 1, 0, 1));
    EXPECT_EQ(nullptr, frames[1].layers()[1]->cel) << "linked to a frame that shows nothing on the layer";
    EXPECT_EQ(nullptr, frames[2].layers()[1]->cel) << "a link to its own frame is passed over";
}

// Frames 1, 3 and 4 link layer 0 back. Frames 1 and 4 link to the frame just before, while frame 3
// links to frame 0, past frame 2's blue cel. Frame 4 also adds a cel on the hidden layer.
TEST(Compose, AFrameDrawingTheCelsOfTheFrameBeforeSharesItsPicture) {
    AseFile file;
    file.width = 1;
    file.height = 1;
    file.frames.push_back({100, {chunk::layer("a"), chunk::layer("hidden", 0), chunk::rawCel(0, 0, 0, 1, 1, rgba(RED))}});
    file.frames.push_back({100, {chunk::linkedCel(0, 0, 0, 0)}});
    file.frames.push_back({100, {chunk::rawCel(0, 0, 0, 1, 1, rgba(BLUE))}});
    file.frames.push_back({100, {chunk::linkedCel(0, 0, 0, 0)}});
    file.frames.push_back({100, {chunk::linkedCel(0, 0, 0, 3), chunk::rawCel(1, 0, 0, 1, 1, rgba(BLUE))}});
    file.frames.push_back({100, {}});
    file.frames.push_back({100, {}});
    auto sprite = load(file);
    const auto& f = sprite->get_frames();
    ASSERT_EQ(7u, f.size());
    EXPECT_EQ(f[0].bitmapData, f[1].bitmapData) << "linked to the frame before";
    EXPECT_NE(f[1].bitmapData, f[2].bitmapData) << "a cel of its own";
    EXPECT_NE(f[2].bitmapData, f[3].bitmapData) << "linked to an earlier frame than the one before";
    EXPECT_EQ(RED, pixel(*sprite, 3, 0, 0));
    EXPECT_EQ(f[3].bitmapData, f[4].bitmapData) << "differs only on a hidden layer";
    EXPECT_NE(f[4].bitmapData, f[5].bitmapData) << "draws nothing";
    EXPECT_EQ(0u, pixel(*sprite, 5, 0, 0));
    EXPECT_EQ(f[5].bitmapData, f[6].bitmapData) << "two empty frames";
    // Frame 4 shares frame 3's picture, yet its hidden-layer cel stays in its own layer record,
    // while frame 3 has none there.
    EXPECT_NE(f[4].layers()[1]->cel, f[3].layers()[1]->cel) << "the records stay the frame's own";
}

// Both layers are named "same", and the cel names layer index 5 when there are only two layers.
// Three empty frames follow, so frame 3 exists for the index checks.
TEST(Compose, LayerRecordsAndIndices) {
    AseFile file;
    file.frames.push_back({100, {chunk::layer("same"), chunk::layer("same"), chunk::rawCel(5, 0, 0, 1, 1, rgba(RED))}});
    file.frames.push_back({100, {}});
    file.frames.push_back({100, {}});
    file.frames.push_back({100, {}});
    auto sprite = load(file);
    const auto& frame0 = sprite->get_frames()[0];
    ASSERT_EQ(2u, frame0.layers().size());
    EXPECT_EQ(frame0.layers()[1], frame0.layersMap().at("same")) << "the upper of two layers named alike";
    EXPECT_EQ(0u, pixel(*sprite, 0, 0, 0)) << "a cel of a layer index past the layers is passed over";
    EXPECT_EQ(3, sprite->get_frames()[3].index());
    // A copy of a frame keeps its index.
    EXPECT_EQ(3, sprite->get_frames()[3].copy().index());
}

}  // namespace
}  // namespace lumora::test
