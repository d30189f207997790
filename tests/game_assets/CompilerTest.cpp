// The asset compiler's own formats: a broken source is refused with its file and line,
// and the sprite writer stores what it is given in the editor's layout (first frame:
// colour profile, palettes, layers, tags, slices, then cels; repeats as linked cels).
#include <gtest/gtest.h>

#include "tools/assetc/Aseprite.h"
#include "tools/assetc/LevelSource.h"
#include "tools/assetc/PixelSources.h"
#include "tools/assetc/Synth.h"

using namespace assetkit;

namespace {

const std::string HEAD = "palette palettes/crypt.pal\nsize 4 4\n";

// Returns the SourceError message. Any other exception escapes and fails the test, and a compile
// that throws nothing returns "no error", which contains none of the expected texts.
std::string errorOf(const std::function<void()>& compile) {
    try {
        compile();
    } catch (const SourceError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(Compiler, RefusesBrokenSourcesWithFileAndLine) {
    Font font;
    PixelContext context{QX_ASSETS_SOURCE_DIR, &font};
    struct Case {
        const char* name;
        std::string text;
        char kind;  // p picture, s sprite, l level, r recipe
        const char* expected;
    } cases[] = {
        {"unknown colour key", HEAD + "grid 0 0\n|..Q.\n", 'p', "t:4: unknown colour key 'Q'"},
        {"drawing before size", "palette palettes/crypt.pal\nfill k\n", 'p', "t:2: 'palette' and 'size' must come first"},
        {"unknown directive", HEAD + "blur 3\n", 'p', "t:3: unknown directive 'blur'"},
        {"layer after frames", HEAD + "layer a\nframe 100\nlayer b\n", 's', "t:5: layers must be declared before"},
        {"drawing on no layer", HEAD + "layer a\nframe 100\nfill k\n", 's', "t:5: drawing before 'on LAYER'"},
        {"tag outside frames", HEAD + "layer a\nframe 100\non a\nfill k\ntag t 0 3 sideways\n", 's', "t:7: unknown direction"},
        {"slice outside", HEAD + "layer a\nframe 100\non a\nfill k\nslice s 2 2 5 5\n", 's', "t:7: slice must lie inside"},
        {"ragged level", "wall # stone.png\nfloor f floor.png ceiling.png\nwalls\n|###\n|#.\nfloors\n|fff\n|fff\nobjects\n|...\n|...\n", 'l', "t:3: grid 'walls' is not 3 x 2"},
        {"coin in a wall", "wall # stone.png\nfloor f floor.png ceiling.png\nobject c coin\nwalls\n|##\nfloors\n|ff\nobjects\n|c.\n", 'l', "t:9: object 'coin' inside a blocking cell"},
        {"bad recipe value", "length 1\ntone freq=loud\n", 'r', "t:2: freq: not a number"},
        {"unknown wave", "length 1\ntone wave=kazoo\n", 'r', "t:2: unknown wave 'kazoo'"},
    };
    // Each case gets a fresh SourceText named "t", so every message starts with "t:" and the line.
    for (const Case& c : cases) {
        SourceText source = SourceText::fromString("t", c.text);
        std::string error = errorOf([&] {
            if (c.kind == 'p') compilePicture(source, context);
            else if (c.kind == 's') compileSprite(source, context);
            else if (c.kind == 'l') compileLevel(source);
            else renderRecipe(parseRecipe(source), "t");
        });
        // A substring match lets the message carry more text after the expected part. The case
        // name and the actual message are printed on failure.
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": got \"" << error << "\"";
    }
}

// The source builds three frames of 100, 150 and 100 ms over three layers. "note" is hidden and
// carries the user data "guide", and the third frame repeats the first exactly.
TEST(Compiler, SpriteWriterKeepsLayersTagsSlicesAndLinksRepeats) {
    Font font;
    PixelContext context{QX_ASSETS_SOURCE_DIR, &font};
    SourceText source = SourceText::fromString("t", HEAD +
        "mode indexed\nlayer back\nlayer note hidden note=\"guide\"\nlayer dot\n"
        "frame 100\non back\nfill k\non note\nrect 0 0 1 1 W\non dot\ngrid 1 1\n|C\n"
        "frame 150\non dot\nclear\ngrid 2 2\n|C\n"
        "frame 100\non dot\nclear\ngrid 1 1\n|C\n"
        "tag go 0 2 pingpong color=ff0000\nslice s 1 1 2 3 center=0,0,1,1 pivot=1,1\n");
    AseDocument doc = compileSprite(source, context);
    AseWriteStats stats;
    // The stats are filled during writing. The sprite is then read back from the written bytes, so
    // every check below sees what a reader parses.
    AseFile file = readAseprite(writeAseprite(doc, &stats));

    EXPECT_EQ(file.width, 4);
    // A colour depth of 8 follows from "mode indexed" in the source.
    EXPECT_EQ(file.colorDepth, 8);
    ASSERT_EQ(file.frames.size(), 3u);
    EXPECT_EQ(file.frames[1].duration, 150);
    // The user-data chunk comes right after the second layer chunk, the hidden "note" layer it
    // belongs to. Frame 0 then ends with one cel per layer.
    const std::vector<uint16_t> firstFrame = {ase::CHUNK_COLOR_PROFILE, ase::CHUNK_PALETTE, ase::CHUNK_OLD_PALETTE,
                                              ase::CHUNK_LAYER,         ase::CHUNK_LAYER,   ase::CHUNK_USER_DATA,
                                              ase::CHUNK_LAYER,         ase::CHUNK_TAGS,    ase::CHUNK_SLICE,
                                              ase::CHUNK_CEL,           ase::CHUNK_CEL,     ase::CHUNK_CEL};
    EXPECT_EQ(file.frames[0].chunkTypes, firstFrame);

    ASSERT_EQ(file.layers.size(), 3u);
    EXPECT_EQ(file.layers[1].name, "note");
    EXPECT_FALSE(file.layers[1].flags & ase::LAYER_VISIBLE);
    EXPECT_TRUE(file.layers[2].flags & ase::LAYER_VISIBLE);

    // Background and guide repeat in frames 1 and 2, the dot returns to its first place in frame 2.
    EXPECT_EQ(stats.linkedCels, 5);
    // Frame 2 draws back, note and the dot exactly as frame 0 does, so each of its three cels
    // links back to frame 0.
    for (const AseCel& cel : file.frames[2].cels) {
        EXPECT_EQ(cel.type, ase::CEL_LINKED) << "layer " << cel.layer;
        EXPECT_EQ(cel.linkedFrame, 0) << "layer " << cel.layer;
    }
    // Cels are cut to their visible pixels.
    for (const AseCel& cel : file.frames[1].cels)
        if (cel.layer == 2) {
            // In frame 1 the dot is a one-cell grid at 2 2 on the 4-wide canvas. Its trimmed cel
            // therefore starts at x 2 and is one pixel wide.
            EXPECT_EQ(cel.x, 2);
            EXPECT_EQ(cel.image.width, 1);
        }

    ASSERT_EQ(file.tags.size(), 1u);
    EXPECT_EQ(file.tags[0].direction, ase::PING_PONG);
    // "color=ff0000" in the tag line reads back as 0xFF0000.
    EXPECT_EQ(file.tags[0].colour, 0xFF0000u);
    ASSERT_EQ(file.slices.size(), 1u);
    // The four numbers of "slice s 1 1 2 3" come back unchanged as the bounds.
    EXPECT_EQ(file.slices[0].bounds, (Rect{1, 1, 2, 3}));
    ASSERT_TRUE(file.slices[0].centre && file.slices[0].pivot);
    EXPECT_EQ(file.slices[0].pivot->first, 1);

    // Frame 1 is composed from the read-back file. The back layer fills everything with k, and the
    // dot puts C at (2, 2).
    Image shown = composeFrame(file, 1);
    EXPECT_EQ(shown.at(2, 2), *Palette::load(std::string(QX_ASSETS_SOURCE_DIR) + "/palettes/crypt.pal").colour('C'));
    // (0, 0) lies under the note layer's W rectangle, so it stays k only if hidden layers are
    // skipped.
    EXPECT_EQ(shown.at(0, 0), *Palette::load(std::string(QX_ASSETS_SOURCE_DIR) + "/palettes/crypt.pal").colour('k'))
        << "the hidden layer is not drawn";
}
