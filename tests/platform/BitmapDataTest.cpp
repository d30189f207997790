// Pixel access, copyPixels clipping, setPixels byte order and BitmapData.draw.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "tests/support/Pixels.h"

using namespace platform;
using support::hex;
using support::numbered;

TEST(BitmapData, ConstructionAndPixelAccess) {
    BitmapData d(3, 2);
    EXPECT_EQ(d.getPixel32(0, 0), 0xFFFFFFFFu);  // default fill: opaque white
    BitmapData neg(-5, 4);
    EXPECT_EQ(neg.width(), 0);
    EXPECT_EQ(neg.height(), 4);
    EXPECT_TRUE(neg.pixels().empty());
    d.setPixel32(1, 1, 0x80123456);
    EXPECT_EQ(d.getPixel32(1, 1), 0x80123456u);
    EXPECT_EQ(d.getPixel(1, 1), 0x123456u);
    d.setPixel(1, 1, 0xFFABCDEF);  // colour only: alpha kept
    EXPECT_EQ(d.getPixel32(1, 1), 0x80ABCDEFu);
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, 2}, {0, -1}}) {
        EXPECT_EQ(d.getPixel32(x, y), 0u) << x << "," << y;
        d.setPixel32(x, y, 0x12345678);  // ignored
    }
    EXPECT_THROW(BitmapData(65535, 65535), std::length_error);
    EXPECT_THROW(BitmapData(1 << 30, 1 << 30), std::length_error);
    EXPECT_EQ(BitmapData(1 << 20, 0).width(), 1 << 20);  // empty is fine
    BitmapData opaque(2, 2, false, 0x00112233);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF112233u);
    opaque.setPixel32(1, 1, 0x00445566);
    EXPECT_EQ(opaque.getPixel32(1, 1), 0xFF445566u);
    d.dispose();
    EXPECT_EQ(d.width(), 0);
    EXPECT_EQ(d.getPixel32(0, 0), 0u);
}

TEST(BitmapData, FillRectClipsAndTruncates) {
    BitmapData d(4, 4, true, 0);
    d.fillRect({-2, 1.9, 3.7, 10}, 0xFF00FF00);  // truncated to x -2..1, y 1..11
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(d.getPixel32(x, y), (x < 1 && y >= 1) ? 0xFF00FF00u : 0u) << x << "," << y;
    d.fillRect({0, 0, std::numeric_limits<double>::infinity(), std::nan("")}, 0xFFFFFFFF);  // no crash, no fill
    EXPECT_EQ(d.getPixel32(3, 0), 0u);
}

TEST(BitmapData, CopyPixelsClipsToBothPictures) {
    struct Case {
        const char* name;
        Rectangle rect;
        Point dest;
    } cases[] = {
        {"whole", {0, 0, 4, 4}, {0, 0}},
        {"rect before the source", {-1, -1, 3, 3}, {0, 0}},
        {"rect past the source", {2, 2, 5, 5}, {0, 0}},
        {"dest negative", {0, 0, 4, 4}, {-2, -1}},
        {"dest past the corner", {0, 0, 4, 4}, {3, 3}},
        {"entirely outside", {0, 0, 4, 4}, {9, 0}},
        {"fractions truncate", {0.9, 0.9, 2.9, 2.9}, {1.7, 1.7}},
        {"empty rect", {1, 1, 0, 3}, {0, 0}},
        {"huge values", {-1e300, 0, 1e300, 4}, {1e300, -1e300}},
        {"nan", {std::nan(""), 0, 2, 2}, {std::nan(""), 1}},
    };
    auto src = numbered(4, 4);
    const uint32_t FILL = 0x11223344;
    for (const Case& c : cases) {
        BitmapData dst(5, 5, true, FILL);
        dst.copyPixels(*src, c.rect, c.dest);
        // Per-pixel model: truncate, then each destination pixel takes the source
        // pixel at the same offset when that lies in both the rect and the source.
        auto t = [](double v) { return std::isnan(v) ? 0.0 : std::trunc(std::clamp(v, -1e9, 1e9)); };
        double rx = t(c.rect.x), ry = t(c.rect.y), rw = t(c.rect.width), rh = t(c.rect.height);
        double dx = t(c.dest.x), dy = t(c.dest.y);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 5; ++x) {
                double sx = x - dx + rx, sy = y - dy + ry;
                bool in = sx >= rx && sx < rx + rw && sy >= ry && sy < ry + rh && sx >= 0 && sx < 4 && sy >= 0 && sy < 4;
                uint32_t want = in ? src->getPixel32(int(sx), int(sy)) : FILL;
                ASSERT_EQ(hex(dst.getPixel32(x, y)), hex(want)) << c.name << " at " << x << "," << y;
            }
        }
    }
}

TEST(BitmapData, CopyPixelsReplacesAndHandlesOverlap) {
    // Replacing, no blending: a transparent source pixel clears the destination.
    BitmapData clear(2, 1, true, 0);
    BitmapData dst(2, 1, true, 0xFFFF0000);
    dst.copyPixels(clear, {0, 0, 2, 1}, {0, 0});
    EXPECT_EQ(dst.getPixel32(0, 0), 0u);
    // An opaque destination keeps its alpha.
    BitmapData opaque(2, 1, false);
    opaque.copyPixels(clear, {0, 0, 2, 1}, {0, 0});
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF000000u);
    // Onto itself, shifted by one: as if read before writing.
    auto self = numbered(4, 4);
    auto before = numbered(4, 4);
    self->copyPixels(*self, {0, 0, 3, 3}, {1, 1});
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 4; ++x) EXPECT_EQ(self->getPixel32(x, y), before->getPixel32(x - 1, y - 1)) << x << "," << y;
    EXPECT_EQ(self->getPixel32(0, 0), before->getPixel32(0, 0));
}

TEST(BitmapData, SetPixelsReadsARGBBytesRowByRow) {
    BitmapData d(3, 3, true, 0);
    std::vector<uint8_t> bytes = {0x80, 0x11, 0x22, 0x33, 0xFF, 0x44, 0x55, 0x66, 0x01, 0x02, 0x03, 0x04,
                                  0xAA, 0xBB, 0xCC};  // the last pixel is cut short
    d.setPixels({1, 1, 2, 2}, bytes);
    EXPECT_EQ(hex(d.getPixel32(1, 1)), hex(0x80112233));
    EXPECT_EQ(hex(d.getPixel32(2, 1)), hex(0xFF445566));
    EXPECT_EQ(hex(d.getPixel32(1, 2)), hex(0x01020304));
    EXPECT_EQ(d.getPixel32(2, 2), 0u);
    // A rect reaching outside writes only what is inside, in the rect's own layout.
    BitmapData e(2, 1, true, 0);
    std::vector<uint8_t> four(16);
    for (size_t i = 0; i < four.size(); ++i) four[i] = uint8_t(i);
    e.setPixels({-1, 0, 2, 2}, four);
    EXPECT_EQ(hex(e.getPixel32(0, 0)), hex(0x04050607));
    EXPECT_EQ(e.getPixel32(1, 0), 0u);
}

TEST(BitmapData, DrawPlacesScalesTurnsAndClips) {
    auto src = numbered(2, 2);
    auto at = [&](int x, int y) { return src->getPixel32(x, y); };
    struct Case {
        const char* name;
        Matrix m;
        std::optional<Rectangle> clip;
        std::vector<std::tuple<int, int, uint32_t>> expect;  // (x, y, word); 0 = untouched
    } cases[] = {
        {"translate", {1, 0, 0, 1, 1, 2}, {}, {{1, 2, at(0, 0)}, {2, 3, at(1, 1)}, {0, 0, 0}, {3, 2, 0}}},
        {"negative position clips", {1, 0, 0, 1, -1, -1}, {}, {{0, 0, at(1, 1)}, {1, 0, 0}}},
        {"fraction rounds by pixel centres", {1, 0, 0, 1, 0.6, 0.4}, {}, {{1, 0, at(0, 0)}, {0, 0, 0}, {2, 1, at(1, 1)}}},
        {"scale 2", {2, 0, 0, 2, 0, 0}, {}, {{0, 0, at(0, 0)}, {1, 1, at(0, 0)}, {2, 1, at(1, 0)}, {3, 3, at(1, 1)}, {4, 0, 0}}},
        {"mirror", {-1, 0, 0, 1, 2, 0}, {}, {{0, 0, at(1, 0)}, {1, 0, at(0, 0)}, {1, 1, at(0, 1)}}},
        {"quarter turn", {0, 1, -1, 0, 2, 0}, {}, {{1, 0, at(0, 0)}, {1, 1, at(1, 0)}, {0, 0, at(0, 1)}, {0, 1, at(1, 1)}}},
        {"clip rect", {2, 0, 0, 2, 0, 0}, Rectangle{1, 1, 2, 1}, {{0, 0, 0}, {1, 1, at(0, 0)}, {2, 1, at(1, 0)}, {1, 2, 0}}},
        {"singular matrix draws nothing", {0, 0, 0, 0, 1, 1}, {}, {{1, 1, 0}, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        BitmapData d(6, 6, true, 0);
        d.draw(*src, c.m, std::nullopt, std::nullopt, c.clip);
        for (auto [x, y, w] : c.expect) EXPECT_EQ(hex(d.getPixel32(x, y)), hex(w)) << c.name << " at " << x << "," << y;
    }
}

TEST(BitmapData, DrawWithColorTransformAndModes) {
    // A label recoloured white keeps its own alpha.
    BitmapData label(2, 1, true, 0);
    label.setPixel32(0, 0, 0x80102030);
    BitmapData canvas(2, 1, true, 0);
    ColorTransform white;
    white.setColor(0xFFFFFF);
    canvas.draw(label, std::nullopt, white);
    EXPECT_EQ(hex(canvas.getPixel32(0, 0)), hex(0x80FFFFFF));
    EXPECT_EQ(canvas.getPixel32(1, 0), 0u);

    // Erase: where the upper layer is opaque, the lower one becomes transparent.
    BitmapData frame(2, 1, true, 0xFF00FF00);
    BitmapData eraser(1, 1, true, 0xFF000000);
    frame.draw(eraser, Matrix{1, 0, 0, 1, 1, 0}, std::nullopt, BlendMode::ERASE);
    EXPECT_EQ(frame.getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(frame.getPixel32(1, 0), 0u);

    // Onto itself: reads the picture as it was.
    auto self = numbered(2, 1);
    uint32_t left = self->getPixel32(0, 0);
    self->draw(*self, Matrix{1, 0, 0, 1, 1, 0});
    EXPECT_EQ(self->getPixel32(1, 0), left);
}

TEST(BitmapData, WholePixelOffsetsComposeLikeTheGeneralPath) {
    // A whole-pixel offset takes the row-copying path; the same offset plus a quarter
    // pixel lands every pixel centre on the same source pixel but goes the general
    // compositor's way. Both must leave the same words.
    const uint32_t srcWords[] = {0xFF102030, 0x00FF00FF, 0x80C04020, 0x01FFFFFF,
                                 0xFE000080, 0x00000000, 0x40FFFFFF, 0xFF00FF00,
                                 0x7F123456, 0xFFFFFFFF, 0xC0804020, 0x00ABCDEF};
    BitmapData source(4, 3, true, 0);
    for (int i = 0; i < 12; ++i) source.setPixel32(i % 4, i / 4, srcWords[i]);
    // A background with transparent, opaque and semi-transparent pixels.
    const uint32_t bgWords[] = {0x00000000, 0xFF336699, 0x80FF0000, 0x20000000, 0xFFFFFFFF, 0xC0102030, 0x00FFFFFF};
    auto background = [&](bool transparent) {
        BitmapData b(6, 5, transparent, 0);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) b.setPixel32(x, y, bgWords[(x * 3 + y * 5) % 7]);
        return b;
    };
    ColorTransform none;
    struct Case {
        const char* name;
        int dx, dy;
        std::optional<Rectangle> clip;
        std::optional<BlendMode> mode;
        const ColorTransform* ct;
    } cases[] = {
        {"at the origin", 0, 0, {}, {}, nullptr},
        {"inside", 1, 1, {}, {}, nullptr},
        {"over the right and bottom edges", 4, 3, {}, {}, nullptr},
        {"negative offset", -2, -1, {}, {}, nullptr},
        {"wholly outside", 7, 0, {}, {}, nullptr},
        {"wholly outside, negative", -4, -3, {}, {}, nullptr},
        {"clip rect", 1, 0, Rectangle{2, 1, 2, 3}, {}, nullptr},
        {"fractional clip rect", 0, 1, Rectangle{0.4, 0.6, 2.3, 1.2}, {}, nullptr},
        {"clip rect beyond the picture", -1, 2, Rectangle{-3, -3, 20, 20}, {}, nullptr},
        {"empty clip rect", 1, 1, Rectangle{1, 1, 0, 2}, {}, nullptr},
        {"layer mode and identity colour transform", 2, 1, {}, BlendMode::LAYER, &none},
    };
    for (const Case& c : cases) {
        for (bool transparent : {true, false}) {
            BitmapData fast = background(transparent), general = background(transparent);
            std::optional<ColorTransform> ct;
            if (c.ct) ct = *c.ct;
            fast.draw(source, Matrix{1, 0, 0, 1, double(c.dx), double(c.dy)}, ct, c.mode, c.clip);
            general.draw(source, Matrix{1, 0, 0, 1, c.dx + 0.25, c.dy + 0.25}, ct, c.mode, c.clip);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 6; ++x)
                    EXPECT_EQ(hex(fast.getPixel32(x, y)), hex(general.getPixel32(x, y)))
                        << c.name << (transparent ? ", transparent" : ", opaque") << " target at " << x << "," << y;
        }
    }
    // Sanity of the comparison itself: an opaque source pixel replaces, a transparent one keeps.
    BitmapData d(2, 1, true, 0x80FF0000);
    d.draw(source, Matrix{1, 0, 0, 1, 0, 0});
    EXPECT_EQ(hex(d.getPixel32(0, 0)), hex(0xFF102030));
    EXPECT_EQ(hex(d.getPixel32(1, 0)), hex(0x80FF0000));
}

TEST(BitmapData, DrawDisplayObjectIgnoresItsOwnTransform) {
    auto piece = numbered(2, 2);
    auto container = std::make_shared<Sprite>();
    container->setX(100);  // not used by draw
    container->setAlpha(0.1);
    auto shape = std::make_shared<Shape>();
    shape->graphics().beginBitmapFill(piece, std::nullopt, true, false);
    shape->graphics().drawRect(0, 0, 5, 3);  // repeats the 2x2 piece
    shape->graphics().endFill();
    shape->setX(1);
    container->addChild(shape);
    BitmapData d(7, 4, true, 0);
    d.draw(*container);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x) {
            bool in = x >= 1 && x < 6 && y < 3;
            uint32_t want = in ? piece->getPixel32((x - 1) % 2, y % 2) : 0u;
            EXPECT_EQ(hex(d.getPixel32(x, y)), hex(want)) << x << "," << y;
        }
    // Without repeat the edge pixels extend.
    auto clamp = std::make_shared<Shape>();
    clamp->graphics().beginBitmapFill(piece, std::nullopt, false);
    clamp->graphics().drawRect(0, 0, 4, 1);
    BitmapData e(4, 1, true, 0);
    e.draw(*clamp);
    EXPECT_EQ(e.getPixel32(3, 0), piece->getPixel32(1, 0));

    // A mode other than NORMAL composes the tree first, then blends it as one.
    auto two = std::make_shared<Sprite>();
    for (int i = 0; i < 2; ++i) {
        auto s = std::make_shared<Shape>();
        s->graphics().beginFill(0x808080, 0.5);
        s->graphics().drawRect(0, 0, 1, 1);
        two->addChild(s);
    }
    BitmapData f(1, 1, false, 0xFF808080);
    f.draw(*two, std::nullopt, std::nullopt, BlendMode::DIFFERENCE);
    // The two halves make one 75 % grey layer; its difference with the same grey is 0.
    EXPECT_EQ(hex(f.getPixel32(0, 0)), hex(0xFF202020));
}
