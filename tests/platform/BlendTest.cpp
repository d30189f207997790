// Pixel tables of the blend modes, source-over compositing and colour transforms.
// Expected words are worked out by hand from each mode's definition.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/display/BitmapData.h"
#include "platform/display/Blend.h"
#include "tests/support/Pixels.h"

using namespace platform;
using support::hex;

// Each mode is checked twice: with the last argument false the result must be the table's word,
// and with it true the target counts as opaque. Worked channels: multiply red 128*64/255 gives 32
// (0x20). Screen red 255 - 127*191/255 gives 160 (0xA0). Difference blue |32 - 255| is 223 (0xDF).
// Subtract takes the source from the background, so green 64 - 192 clamps at 0. Invert ignores the
// source: 255 - 128 is 0x7F.
TEST(Blend, ModesOnOpaquePixels) {
    // Background (128, 64, 32), source (64, 192, 255), both opaque.
    const uint32_t bg = 0xFF804020, src = 0xFF40C0FF;
    // Overlay picks its formula by the background channel and hardlight by the source channel.
    // Overlay green over background 64 is 2*64*192/255 = 96 (0x60). Hardlight green with source
    // 192 is 255 - 2*63*191/255 = 255 - 94 = 161 (0xA1).
    struct Case {
        const char* name;
        BlendMode mode;
        uint32_t want;
    } cases[] = {
        {"normal", BlendMode::NORMAL, 0xFF40C0FF},
        {"layer", BlendMode::LAYER, 0xFF40C0FF},
        {"shader", BlendMode::SHADER, 0xFF40C0FF},
        {"multiply", BlendMode::MULTIPLY, 0xFF203020},
        {"screen", BlendMode::SCREEN, 0xFFA0D0FF},
        {"lighten", BlendMode::LIGHTEN, 0xFF80C0FF},
        {"darken", BlendMode::DARKEN, 0xFF404020},
        {"difference", BlendMode::DIFFERENCE, 0xFF4080DF},
        {"add", BlendMode::ADD, 0xFFC0FFFF},
        {"subtract", BlendMode::SUBTRACT, 0xFF400000},
        {"invert", BlendMode::INVERT, 0xFF7FBFDF},
        {"overlay", BlendMode::OVERLAY, 0xFF416040},
        {"hardlight", BlendMode::HARDLIGHT, 0xFF40A1FF},
        {"alpha", BlendMode::ALPHA, 0xFF804020},  // opaque source keeps the background
        {"erase", BlendMode::ERASE, 0x00000000},  // opaque source clears it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hex(blend::compose(bg, src, c.mode, false)), hex(c.want)) << c.name << " on a transparent target";
        // On an opaque target alpha stays 0xFF; erase and alpha leave it unchanged.
        uint32_t wantOpaque = (c.mode == BlendMode::ERASE) ? bg : c.want;
        // Erase is the one mode whose expectation changes on an opaque target: there it leaves the
        // background word as it was.
        EXPECT_EQ(hex(blend::compose(bg, src, c.mode, true)), hex(wantOpaque)) << c.name << " on an opaque target";
    }
}

// Source alpha weighs each mode's result against the background. Half normal red is (64*128 +
// 128*127)/255, about 96 (0x60). Half over half gives alpha 128 + 128*127/255, about 192 (0xC0).
// The three cases over an alpha-0 background keep the source word. Erase scales the background
// alpha by 255 minus the source alpha (0xFF to 0x7F), while alpha mode multiplies it by the source
// alpha (0xFF to 0x80).
TEST(Blend, SourceAlphaAndTransparentBackgrounds) {
    struct Case {
        const char* name;
        uint32_t bg, src;
        BlendMode mode;
        uint32_t want;
    } cases[] = {
        {"half source over opaque", 0xFF804020, 0x8040C0FF, BlendMode::NORMAL, 0xFF608090},
        {"half multiply over opaque", 0xFF804020, 0x8040C0FF, BlendMode::MULTIPLY, 0xFF503820},
        {"half over half", 0x80FF0000, 0x800000FF, BlendMode::NORMAL, 0xC05500AA},
        {"source alpha 0 changes nothing", 0x80FF0000, 0x00FFFFFF, BlendMode::NORMAL, 0x80FF0000},
        {"over nothing keeps the source exactly", 0x00000000, 0x80123456, BlendMode::NORMAL, 0x80123456},
        {"multiply over nothing shows the source", 0x00000000, 0x8040C0FF, BlendMode::MULTIPLY, 0x8040C0FF},
        {"difference over nothing shows the source", 0x00FFFFFF, 0xFF40C0FF, BlendMode::DIFFERENCE, 0xFF40C0FF},
        {"half erase", 0xFF804020, 0x80FFFFFF, BlendMode::ERASE, 0x7F804020},
        {"half alpha", 0xFF804020, 0x80000000, BlendMode::ALPHA, 0x80804020},
        {"erase with a transparent source keeps", 0xFF804020, 0x00FFFFFF, BlendMode::ERASE, 0xFF804020},
    };
    // These cases use only the transparent-target form of compose.
    for (const Case& c : cases)
        EXPECT_EQ(hex(blend::compose(c.bg, c.src, c.mode, false)), hex(c.want)) << c.name;
}

// Multipliers and offsets apply per channel, and each result clamps to 0..255. For example, 0x81 *
// 0.5 = 64.5 rounds to 0x41, an alpha offset of -300 ends at 0, and red 0 + 300 or blue 255*4 ends
// at 255. setColor leaves alpha alone, so the white transform keeps the input's 0x80.
TEST(Blend, ColorTransform) {
    ColorTransform white;
    white.setColor(0xFFFFFF);
    ColorTransform grey;
    grey.setColor(0x666666);
    ColorTransform half;
    half.redMultiplier = half.greenMultiplier = half.blueMultiplier = 0.5;
    ColorTransform gone;
    gone.alphaOffset = -300;
    ColorTransform over;
    over.redOffset = 300;
    over.blueMultiplier = 4;
    struct Case {
        const char* name;
        ColorTransform ct;
        uint32_t in, want;
    } cases[] = {
        {"identity", ColorTransform{}, 0x80123456, 0x80123456},
        {"colour white keeps alpha", white, 0x80102030, 0x80FFFFFF},
        {"colour grey", grey, 0xFF000000, 0xFF666666},
        {"half multipliers round", half, 0xFF818181, 0xFF414141},
        {"alpha offset clamps at 0", gone, 0xFF123456, 0x00123456},
        {"offsets and multipliers clamp at 255", over, 0xFF0000FF, 0xFFFF00FF},
    };
    for (const Case& c : cases) EXPECT_EQ(hex(blend::transform(c.in, c.ct)), hex(c.want)) << c.name;
}

// setColor zeroes the colour multipliers and moves the channels into the offsets, and color()
// packs the offsets back. A default transform has zero offsets, so it reads as 0.
TEST(Blend, ColorPropertyOfColorTransform) {
    ColorTransform ct;
    ct.alphaMultiplier = 0.5;
    ct.setColor(0x123456);
    EXPECT_EQ(ct.color(), 0x123456u);
    EXPECT_EQ(ct.redMultiplier, 0.0);
    EXPECT_EQ(ct.redOffset, 0x12);
    EXPECT_EQ(ct.blueOffset, 0x56);
    EXPECT_EQ(ct.alphaMultiplier, 0.5);  // alpha untouched
    ColorTransform none;
    EXPECT_EQ(none.color(), 0u);
}
