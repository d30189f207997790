// Cel pixels, the colour converters and palettes.
#include <gtest/gtest.h>

#include "korvel/ByteInput.h"
#include "lumora/Color.h"
#include "tests/lumora/Fixtures.h"

namespace lumora::test {
namespace {

// Each case feeds raw bytes to one converter. RGBA input moves the fourth byte to the top of the
// word, so {0x10, 0x20, 0x30, 0x80} gives 0x80102030. Colour bytes stay as given even at half
// alpha, so red stays 0xFF. Grayscale input is value then alpha, with the value copied into all
// three colour bytes. Missing bytes read as zero, so a two-byte RGBA input gets alpha 0.
TEST(Color, ConvertersReorderWithoutPremultiplying) {
    struct Case {
        const char* name;
        bool grayscale;
        Bytes bytes;
        uint32_t want;
    };
    const Case cases[] = {
        {"rgba half alpha", false, {0xFF, 0x00, 0x00, 0x80}, 0x80FF0000},
        {"rgba channel order", false, {0x10, 0x20, 0x30, 0x80}, 0x80102030},
        {"rgba short input counts zeros", false, {0x10, 0x20}, 0x00102000},
        {"gray opaque", true, {0x7F, 0xFF}, 0xFF7F7F7F},
        {"gray keeps its own alpha", true, {0x40, 0x00}, 0x00404040},
        {"gray short input", true, {0x40}, 0x00404040},
    };
    for (const auto& c : cases) {
        const uint32_t got = c.grayscale ? Color::grayscale2argb(c.bytes) : Color::rgba2argb(c.bytes);
        EXPECT_EQ(c.want, got) << c.name;
    }
}

// A 3 x 1 indexed sprite: palette index 0 opaque red (but transparent by the header),
// index 1 opaque green, index 9 missing.
AseFile indexedFile(bool withPalette) {
    // Width 3 and height 1 match the three-index cel placed at (0, 0), so each pixel of the frame
    // comes from that cel.
    AseFile file;
    file.width = 3;
    file.height = 1;
    file.colorDepth = 8;
    file.transparentIndex = 0;
    FrameSpec frame;
    // The flags make this the background layer named in the first assertion's message.
    frame.chunks.push_back(chunk::layer("bg", 1 | 8));
    // Entries start at index 0 with a stated size of 2, so index 9 in the cel has no entry.
    if (withPalette) frame.chunks.push_back(chunk::palette(0, {0xFFFF0000, 0xFF00FF00}, 2));
    frame.chunks.push_back(chunk::rawCel(0, 0, 0, 3, 1, {0, 1, 9}));
    file.frames.push_back(frame);
    return file;
}

TEST(Cel, IndexedPixelsUseThePaletteExceptTransparentAndMissingIndices) {
    auto sprite = load(indexedFile(true));
    EXPECT_EQ(0u, pixel(*sprite, 0, 0, 0)) << "transparent index, even on a background layer";
    EXPECT_EQ(0xFF00FF00u, pixel(*sprite, 0, 1, 0));
    EXPECT_EQ(0u, pixel(*sprite, 0, 2, 0)) << "index without entry";
    // The converter answers the transparent index with a present value of 0, not with an empty
    // optional.
    EXPECT_EQ(std::optional<uint32_t>(0u), Color::indexed2argb(*sprite, 0));
}

TEST(Cel, EveryIndexDecodesAsTheIndexedConverterSays) {
    AseFile file;
    file.width = 256;
    file.height = 1;
    file.colorDepth = 8;
    file.transparentIndex = 3;
    std::vector<uint32_t> colors;
    // Ten grays from 0xFF000000 up to 0xFF090909. Placed from index 2 with a stated size of 12,
    // they fill entries 2 to 11, so index 2 maps to the first and index 11 to the last.
    for (uint32_t i = 0; i < 10; ++i) colors.push_back(0xFF000000u | i * 0x010101u);
    Bytes indices;
    for (int i = 0; i < 256; ++i) indices.push_back(uint8_t(i));
    file.frames.push_back({100, {chunk::layer("l"), chunk::palette(2, colors, 12), chunk::rawCel(0, 0, 0, 256, 1, indices)}});
    auto sprite = load(file);
    // value() throws if the converter gives no value, so the loop also demands an answer for all
    // 256 indices, including those outside entries 2 to 11.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(Color::indexed2argb(*sprite, i).value(), pixel(*sprite, 0, i, 0)) << "index " << i;
    // Index 3 has a palette entry (0xFF010101), but being the transparent index wins.
    EXPECT_EQ(0u, pixel(*sprite, 0, 3, 0)) << "transparent index";
    EXPECT_EQ(0xFF000000u, pixel(*sprite, 0, 2, 0));
    EXPECT_EQ(0xFF090909u, pixel(*sprite, 0, 11, 0));
}

// Without a palette chunk no index has an entry, so even index 1 decodes to 0.
TEST(Cel, IndexedSpriteWithoutPaletteGivesTransparentPixels) {
    auto sprite = load(indexedFile(false));
    EXPECT_EQ(nullptr, sprite->get_palette());
    for (int x = 0; x < 3; ++x) EXPECT_EQ(0u, pixel(*sprite, 0, x, 0)) << x;
}

TEST(Cel, GrayscaleAndRgbaCelsLandRowByRow) {
    AseFile gray;
    gray.width = 2;
    gray.height = 2;
    gray.colorDepth = 16;
    // Depth 16 reads two bytes per pixel, value then alpha, and fills rows from the top. The third
    // pair lands at (0, 1), not at (1, 0).
    gray.frames.push_back({100, {chunk::layer("l"), chunk::rawCel(0, 0, 0, 2, 2, {0x10, 0xFF, 0x20, 0xFF, 0x30, 0xFF, 0x40, 0x80})}});
    auto sprite = load(gray);
    // The layer's own cel is read rather than the composed frame, so the half-transparent last
    // pixel is seen unblended.
    auto cel = sprite->get_frames()[0].layers()[0]->cel;
    ASSERT_TRUE(cel);
    EXPECT_EQ(0xFF101010u, cel->getPixel32(0, 0));
    EXPECT_EQ(0xFF202020u, cel->getPixel32(1, 0));
    EXPECT_EQ(0xFF303030u, cel->getPixel32(0, 1));
    EXPECT_EQ(0x80404040u, cel->getPixel32(1, 1));

    AseFile rgbaFile;
    rgbaFile.width = 3;
    rgbaFile.height = 2;
    // rgba(word, 3) repeats one pixel three times, giving one row per word. A row swap or column
    // offset would show in the two checked corners, and this cel goes through the compressed path.
    rgbaFile.frames.push_back(
        {100, {chunk::layer("l"), chunk::compressedCel(0, 0, 0, 3, 2, concat({rgba(0xFF000001, 3), rgba(0xFF000002, 3)}))}});
    auto rgbaSprite = load(rgbaFile);
    EXPECT_EQ(0xFF000001u, pixel(*rgbaSprite, 0, 2, 0));
    EXPECT_EQ(0xFF000002u, pixel(*rgbaSprite, 0, 0, 1));

    // Every channel lands in its own byte of the word, whatever the others hold.
    const uint32_t words[] = {0x80123456, 0x01FEDCBA, 0x00FF00FF, 0xFF00FF00, 0x7F8090A0};
    AseFile mixed;
    mixed.width = 5;
    mixed.height = 1;
    Bytes bytes;
    for (uint32_t w : words) bytes = concat({bytes, rgba(w)});
    mixed.frames.push_back({100, {chunk::layer("l"), chunk::rawCel(0, 0, 0, 5, 1, bytes)}});
    auto mixedCel = load(mixed)->get_frames()[0].layers()[0]->cel;
    ASSERT_TRUE(mixedCel);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(words[x], mixedCel->getPixel32(x, 0)) << "pixel " << x;
}

TEST(Cel, UnknownColorDepthGivesTransparentCels) {
    AseFile file;
    file.width = 2;
    file.height = 1;
    file.colorDepth = 24;
    // Depth 24 is none of 8, 16 or 32. The cel has no pixel bytes, yet loading succeeds, so no
    // pixels are read for it; the cel keeps its stated width and every pixel is 0.
    file.frames.push_back({100, {chunk::layer("l"), chunk::rawCel(0, 0, 0, 2, 1, {})}});
    auto sprite = load(file);
    auto cel = sprite->get_frames()[0].layers()[0]->cel;
    ASSERT_TRUE(cel);
    EXPECT_EQ(2, cel->width());
    EXPECT_EQ(0u, cel->getPixel32(0, 0));
    EXPECT_EQ(0u, cel->getPixel32(1, 0));
}

TEST(Cel, ShortPixelDataEndsTheSpriteWithEndOfData) {
    struct Case {
        const char* name;
        int depth;
        Bytes pixels;
    };
    // A 2 x 2 cel needs 4 pixels: 16 bytes at depth 32, 8 at depth 16 and 4 at depth 8. Each case
    // gives fewer.
    const Case cases[] = {
        {"rgba one byte short", 32, Bytes(4 * 4 - 1, 0xFF)},
        {"gray empty", 16, {}},
        {"indexed three of four", 8, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        AseFile file;
        file.colorDepth = c.depth;
        file.frames.push_back({100, {chunk::layer("l"), chunk::rawCel(0, 0, 0, 2, 2, c.pixels)}});
        // load() lets korvel::EndOfData reach the caller once pixel bytes run out.
        EXPECT_THROW(load(file), korvel::EndOfData) << c.name;
    }
}

TEST(Cel, EmptyCelReadsNoPixels) {
    AseFile file;
    // Width 0 and height 3 at (1, 1) mean zero pixels to read, so no bytes are needed and the cel
    // keeps its 0 x 3 size.
    file.frames.push_back({100, {chunk::layer("l"), chunk::rawCel(0, 1, 1, 0, 3, {})}});
    auto sprite = load(file);
    auto cel = sprite->get_frames()[0].layers()[0]->cel;
    ASSERT_TRUE(cel);
    EXPECT_EQ(0, cel->width());
    EXPECT_EQ(3, cel->height());
}

TEST(Palette, KeysAreTheChunksIndicesAndSizeIsTheStatedOne) {
    AseFile file;
    file.colorDepth = 8;
    // Three colours placed from index 5 with a stated size of 32. The entries map is keyed 5, 6
    // and 7, size() reports 32, and alpha 0x00 keeps its colour bytes.
    file.frames.push_back({100, {chunk::palette(5, {0xFF010203, 0x80040506, 0x00070809}, 32)}});
    auto sprite = load(file);
    const auto& palette = sprite->get_palette();
    ASSERT_TRUE(palette);
    EXPECT_EQ(32, palette->size());
    ASSERT_EQ(3u, palette->entries().size());
    EXPECT_EQ(0xFF010203u, palette->entries().at(5));
    EXPECT_EQ(0x80040506u, palette->entries().at(6));
    EXPECT_EQ(0x00070809u, palette->entries().at(7));
}

TEST(Palette, LaterPaletteChunkOfTheFirstFrameWins) {
    AseFile file;
    file.colorDepth = 8;
    // Both palettes of the first frame are applied in order, the second overwriting entry 0. The
    // second frame's palette is not applied.
    file.frames.push_back({100, {chunk::palette(0, {0xFF111111}, 1), chunk::palette(0, {0xFF222222}, 1)}});
    file.frames.push_back({100, {chunk::palette(0, {0xFF333333}, 1)}});
    auto sprite = load(file);
    EXPECT_EQ(0xFF222222u, sprite->get_palette()->entries().at(0));
}

}  // namespace
}  // namespace lumora::test
