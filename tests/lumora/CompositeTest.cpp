// The sprite player's pixel arithmetic: normal blending as the editor rounds it (two
// pixels of the editor's own export of layers2.ase among the cases), opacity, the
// separable modes and erasing.
#include <gtest/gtest.h>

#include "lumora/Composite.h"

namespace lumora::test {
namespace {

using platform::BlendMode;

// One blend call: backdrop and source as ARGB words, a mode, an opacity where 255 is full and 0
// leaves the backdrop, and the expected word.
struct Case {
    const char* name;
    uint32_t backdrop;
    uint32_t src;
    BlendMode mode;
    uint32_t opacity;
    uint32_t want;
};

// Prints the words in hex on a mismatch, so a failing channel can be read off byte by byte.
void check(const Case& c) {
    EXPECT_EQ(c.want, composite::blend(c.backdrop, c.src, c.mode, c.opacity))
        << c.name << std::hex << ": backdrop " << c.backdrop << " src " << c.src;
}

// An opaque red at opacity 128 over opaque blue gives red 128 and blue 255 - 128 = 127, that is
// 0xFF80007F.
TEST(Composite, NormalRoundsAsTheEditor) {
    // In the half over half case, alpha is 128 + 128 - 64.25, about 192 = 0xC0. The source holds
    // 128 of those 192, so blue is 255 * 2 / 3 = 170 = 0xAA and red is 85 = 0x55.
    const Case cases[] = {
        // (0, 0) and (1, 0) of layers2.editor-frame0.png: channels move towards the
        // source by a truncated amount (rounding would give 0xFF4106C2 and 0xFF870C81).
        {"editor export, alpha 0x43 over opaque blue", 0xFF0000FF, 0x43F91616, BlendMode::NORMAL, 255, 0xFF4105C2},
        {"editor export, alpha 0x8A over opaque blue", 0xFF0000FF, 0x8AF91616, BlendMode::NORMAL, 255, 0xFF860B81},
        {"over an empty pixel the source stays as it is", 0, 0x80FF0000, BlendMode::NORMAL, 255, 0x80FF0000},
        {"opacity scales the source's alpha, rounded", 0, 0x80FF0000, BlendMode::NORMAL, 128, 0x40FF0000},
        {"opacity 0 keeps the backdrop", 0xFF0000FF, 0xFFFF0000, BlendMode::NORMAL, 0, 0xFF0000FF},
        {"a transparent source keeps the backdrop", 0x80123456, 0x00FFFFFF, BlendMode::NORMAL, 255, 0x80123456},
        {"an opaque source replaces", 0x80123456, 0xFFABCDEF, BlendMode::NORMAL, 255, 0xFFABCDEF},
        {"an opaque source at opacity 128 blends", 0xFF0000FF, 0xFFFF0000, BlendMode::NORMAL, 128, 0xFF80007F},
        {"half over half: alpha 128 + 128 - 64", 0x80FF0000, 0x800000FF, BlendMode::NORMAL, 255, 0xC05500AA},
        {"modes outside the layer table compose normally", 0xFF0000FF, 0x43F91616, BlendMode::INVERT, 255,
         0xFF4105C2},
    };
    for (const auto& c : cases) check(c);
}

// Multiply gives 0x80 * 0x80 / 255 = 64.25, rounded to 0x40; 0x80 * 0xFF / 255 = 0x80; and 0 by 0.
// Addition and subtraction clamp, so 128 + 255 gives 255 and 128 - 255 gives 0.
TEST(Composite, SeparableModesBlendEachChannelThenComposeNormally) {
    // Backdrop (100, 200, 100) and source (200, 100, 100) take both branches of the
    // light modes; products round to nearest (200 * 200 / 255 = 156.9 gives 157).
    const uint32_t b = 0xFF64C864, s = 0xFFC86464;
    // The multiplied colour counts only as far as the backdrop is opaque. With black at alpha 128
    // under opaque white, 255 * 127 / 255 = 127 (0x7F) of white remains.
    const Case cases[] = {
        {"multiply", 0xFF808080, 0xFF80FF00, BlendMode::MULTIPLY, 255, 0xFF408000},
        {"screen", 0xFF808080, 0xFF80FF00, BlendMode::SCREEN, 255, 0xFFC0FF80},
        {"overlay", b, s, BlendMode::OVERLAY, 255, 0xFF9DBC4E},
        {"hard light", b, s, BlendMode::HARDLIGHT, 255, 0xFFBC9D4E},
        {"darken", b, s, BlendMode::DARKEN, 255, 0xFF646464},
        {"lighten", b, s, BlendMode::LIGHTEN, 255, 0xFFC8C864},
        {"difference", b, s, BlendMode::DIFFERENCE, 255, 0xFF646400},
        {"addition clamps", 0xFF808080, 0xFF80FF00, BlendMode::ADD, 255, 0xFFFFFF80},
        {"subtract clamps", 0xFF808080, 0xFF80FF00, BlendMode::SUBTRACT, 255, 0xFF000080},
        {"multiply by half-transparent white keeps the backdrop", 0xFF808080, 0x80FFFFFF, BlendMode::MULTIPLY, 255,
         0xFF808080},
        {"multiply at opacity 0 keeps the backdrop", 0xFF808080, 0xFF000000, BlendMode::MULTIPLY, 0, 0xFF808080},
        {"over an empty pixel the source shows unblended", 0, 0x80FF0000, BlendMode::MULTIPLY, 255, 0x80FF0000},
        {"over a half-transparent backdrop, half blended", 0x80000000, 0xFFFFFFFF, BlendMode::MULTIPLY, 255,
         0xFF7F7F7F},
    };
    for (const auto& c : cases) check(c);
}

// Erase subtracts the source's alpha from the backdrop's, 0xFF - 0x80 = 0x7F, and keeps the
// backdrop colour; erasing all of the alpha clears the colour too.
TEST(Composite, EraseLowersTheBackdropsAlpha) {
    const Case cases[] = {
        {"half", 0xFF112233, 0x80FFFFFF, BlendMode::ERASE, 255, 0x7F112233},
        {"whole: the word 0", 0xFF112233, 0xFF000000, BlendMode::ERASE, 255, 0},
        {"opacity 0 erases nothing", 0xFF112233, 0xFF000000, BlendMode::ERASE, 0, 0xFF112233},
        {"a transparent source erases nothing", 0x80112233, 0x00000000, BlendMode::ERASE, 255, 0x80112233},
    };
    for (const auto& c : cases) check(c);
}

}  // namespace
}  // namespace lumora::test
