// Slices and nine-slice scaling of spawned sprites.
#include <gtest/gtest.h>

#include "lumora/NineSlice.h"
#include "tests/lumora/Fixtures.h"

namespace lumora::test {
namespace {

// A picture whose every pixel tells its own coordinates: 0xFF, x, y, frame.
Bytes coordinatePixels(int w, int h, int frame) {
    // Pixels are written row by row in rawCel order. With x below 48 and y below 32, each
    // coordinate fits its byte.
    Bytes out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Bytes p = rgba(0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | uint32_t(frame));
            out.insert(out.end(), p.begin(), p.end());
        }
    return out;
}

// Gives the expected word for the pixel that coordinatePixels wrote at (x, y) of a frame.
uint32_t at(int x, int y, int frame = 0) { return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | uint32_t(frame); }

// A 48 x 32 sprite of two frames whose pixels name their coordinates, with a plain slice
// "plain" (keys: (44, 2, 6, 3) — 2 columns past the right edge — then an unused second key),
// a nine-slice "panel" (30 x 20 at (10, 5), centre (4, 3, 22, 14)) and a slice without keys.
AseFile slicedFile() {
    AseFile file;
    file.width = 48;
    file.height = 32;
    for (int f = 0; f < 2; ++f) {
        FrameSpec frame;
        if (f == 0) {
            frame.chunks.push_back(chunk::layer("l"));
            // Keys are frame, x, y, width and height, and the nine-slice key adds four values for
            // the centre rectangle.
            frame.chunks.push_back(chunk::slice("plain", false, {{0, 44, 2, 6, 3}, {1, 0, 0, 2, 2}}));
            frame.chunks.push_back(chunk::slice("panel", true, {{0, 10, 5, 30, 20, 4, 3, 22, 14}}));
            frame.chunks.push_back(chunk::slice("empty", false, {}));
        }
        // Each frame gets a full-size cel with its frame number in the low byte, so a cut shows
        // which frame it came from.
        frame.chunks.push_back(chunk::rawCel(0, 0, 0, 48, 32, coordinatePixels(48, 32, f)));
        file.frames.push_back(frame);
    }
    return file;
}

TEST(Slice, PlainCutUsesTheFirstKeyAndIsSharedBetweenSpawns) {
    auto source = load(slicedFile());
    // Two spawns of the same slice, so the test can check that they share the cut pictures.
    auto a = source->spawn(std::string("plain"));
    auto b = source->spawn(std::string("plain"));
    for (int f = 0; f < 2; ++f) {
        const auto& cut = a->get_frames()[size_t(f)].bitmapData;
        ASSERT_TRUE(cut);
        EXPECT_EQ(cut, b->get_frames()[size_t(f)].bitmapData) << f << ": the very same bitmap for every spawn";
        EXPECT_EQ(6, cut->width()) << f;
        EXPECT_EQ(3, cut->height()) << f;
        // Key 0 spans x 44 to 49 on a 48-wide picture. Cut columns 0 to 3 come from x 44 to 47, so
        // (3, 2) is source (47, 4).
        EXPECT_EQ(at(44, 2, f), cut->getPixel32(0, 0)) << f << ": cut from its own frame by the first key";
        EXPECT_EQ(at(47, 4, f), cut->getPixel32(3, 2)) << f;
        // Columns 4 and 5 fall past x 47 and read white 0xFFFFFFFF rather than transparent.
        EXPECT_EQ(0xFFFFFFFFu, cut->getPixel32(4, 0)) << f << ": outside the picture stays white";
        EXPECT_EQ(0xFFFFFFFFu, cut->getPixel32(5, 2)) << f;
    }
    EXPECT_EQ(a->get_frames()[0].bitmapData, a->get_bitmap()->bitmapData());
}

TEST(Slice, SliceWithoutKeysGivesEmptyPictures) {
    auto copy = load(slicedFile())->spawn(std::string("empty"));
    const auto& picture = copy->get_frames()[0].bitmapData;
    ASSERT_TRUE(picture);
    // A slice with no keys still gets a picture per frame, sized 0 x 0.
    EXPECT_EQ(0, picture->width());
    EXPECT_EQ(0, picture->height());
}

TEST(NineSlice, PiecesFollowTheKeysCentre) {
    auto source = load(slicedFile());
    const auto& key = source->get_slices()->at("panel")->firstKey();
    ASSERT_NE(nullptr, key);
    auto pieces = NineSlice::generate(*source->get_frames()[0].bitmapData, *key);
    // Centre (4, 3, 22, 14) inside the 30 x 20 slice gives columns 4, 22 and 30 - 4 - 22 = 4 wide,
    // and rows 3, 14 and 3 high. Their left edges are 10, 14, 36 and their top edges 5, 8, 22 in
    // sprite coordinates.
    const int widths[3] = {4, 22, 4}, heights[3] = {3, 14, 3};
    const int xs[3] = {10, 14, 36}, ys[3] = {5, 8, 22};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // pieces is indexed by row, then by column.
            const auto& piece = *(*pieces)[r][c];
            EXPECT_EQ(widths[c], piece.width()) << r << "," << c;
            EXPECT_EQ(heights[r], piece.height()) << r << "," << c;
            EXPECT_EQ(at(xs[c], ys[r]), piece.getPixel32(0, 0)) << r << "," << c;
        }
}

TEST(NineSlice, CopyWithoutSizeEqualsTheSliceRectangle) {
    auto copy = load(slicedFile())->spawn(std::string("panel"));
    // Frame 1 is checked, so the pixels must come from frame 1's own cel, with low byte 1.
    const auto& picture = *copy->get_frames()[1].bitmapData;
    ASSERT_EQ(30, picture.width());
    ASSERT_EQ(20, picture.height());
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) ASSERT_EQ(at(10 + x, 5 + y, 1), picture.getPixel32(x, y)) << x << "," << y;
}

TEST(NineSlice, WiderRenderingRepeatsTheMiddleInsteadOfStretching) {
    auto copy = load(slicedFile())->spawn(std::string("panel"), 50, 20);
    const auto& picture = *copy->get_frames()[0].bitmapData;
    ASSERT_EQ(50, picture.width());
    ASSERT_EQ(20, picture.height());
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 50; ++x) {
            int sx;
            if (x < 4) sx = 10 + x;                        // left corner or edge, unchanged
            else if (x >= 46) sx = 36 + (x - 46);          // right column, unchanged
            else sx = 14 + (x - 4) % 22;                   // 42 pixels of the 22-wide middle, repeated
            // Worked case: x = 30 gives 14 + 26 % 22 = 18. Height 20 equals the slice's, so each
            // row maps straight to 5 + y.
            ASSERT_EQ(at(sx, 5 + y), picture.getPixel32(x, y)) << x << "," << y;
        }
    }
}

TEST(NineSlice, ResizeRendersOnlyForANewSize) {
    auto copy = load(slicedFile())->spawn(std::string("panel"), 40, 30);
    // frame is a reference into the copy's frames, so it sees the bitmap that resize swaps in.
    const auto& frame = copy->get_frames()[0];
    const auto first = frame.bitmapData;
    copy->resize(40, 30);
    EXPECT_EQ(first, frame.bitmapData) << "same size: nothing rendered";
    copy->resize(60, 24);
    EXPECT_NE(first, frame.bitmapData);
    // The old picture object stays alive through first, but it has been disposed down to width 0.
    EXPECT_EQ(0, first->width()) << "the previous picture is disposed";
    EXPECT_EQ(60, frame.bitmapData->width());
    EXPECT_EQ(frame.bitmapData, copy->get_bitmap()->bitmapData());

    // A size of 0 x 0 leaves frame 0 without any picture.
    auto none = load(slicedFile())->spawn(std::string("panel"), 0, 0);
    EXPECT_EQ(nullptr, none->get_frames()[0].bitmapData) << "0 x 0 keeps no picture";
}

TEST(NineSlice, ResizeOfFramesWithoutPiecesKeepsThem) {
    auto source = load(slicedFile());
    // spawn() without a slice gives frames with no nine-slice pieces, so resize has nothing to
    // render from.
    auto plain = source->spawn();
    const auto before = plain->get_frames()[0].bitmapData;
    plain->resize(10, 10);
    EXPECT_EQ(before, plain->get_frames()[0].bitmapData);
    EXPECT_EQ(48, before->width());
}

TEST(NineSlice, PiecesAreCutOncePerFrameNumber) {
    auto source = load(slicedFile());
    auto a = source->spawn(std::string("panel"), 50, 20);
    auto b = source->spawn(std::string("panel"), 31, 21);
    // Pieces are cached in the slice per frame number. Spawns of different sizes share frame 1's
    // pieces, and two frames make two cache entries.
    EXPECT_EQ(a->get_frames()[1].nineSlices, b->get_frames()[1].nineSlices);
    EXPECT_NE(a->get_frames()[0].nineSlices, a->get_frames()[1].nineSlices);
    EXPECT_EQ(2u, source->get_slices()->at("panel")->nineSliceCache().size());
}

}  // namespace
}  // namespace lumora::test
