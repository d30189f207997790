// The compositor: a stage drawn into a frame buffer with nested transforms, alpha,
// visibility, masks and pixel snapping.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Renderer.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "tests/support/Pixels.h"

using namespace platform;
using support::hex;
using support::rect;

namespace {

// Opaque numbered pictures, as the game's views are.
std::shared_ptr<BitmapData> numbered(int w, int h) { return support::numbered(w, h, false); }

// The game's arrangement: a root scaled by 10 over a screen holding a 40x40 view at
// (-4, -4), a 32x32 mask and a 32x1 meter at alpha 0.5.
struct GameScene {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(320, 320, 0x000000);
    std::shared_ptr<Sprite> main = std::make_shared<Sprite>();
    std::shared_ptr<Sprite> screen = std::make_shared<Sprite>();
    std::shared_ptr<BitmapData> view = numbered(40, 40);
    std::shared_ptr<Bitmap> viewBitmap = std::make_shared<Bitmap>(view);
    std::shared_ptr<Sprite> mask = std::make_shared<Sprite>();
    std::shared_ptr<BitmapData> meter = std::make_shared<BitmapData>(32, 1, true, 0);
    std::shared_ptr<Bitmap> meterBitmap = std::make_shared<Bitmap>(meter);

    GameScene() {
        main->setScaleX(10);
        main->setScaleY(10);
        stage->addChild(main);
        main->addChild(screen);
        viewBitmap->setX(-4);
        viewBitmap->setY(-4);
        screen->addChild(viewBitmap);
        mask->graphics().beginFill(0, 1);
        mask->graphics().drawRect(0, 0, 32, 32);
        mask->graphics().endFill();
        screen->setMask(mask);
        screen->addChild(mask);
        meterBitmap->setAlpha(0.5);
        screen->addChild(meterBitmap);
    }
};

}  // namespace

TEST(Renderer, GameSceneScalesByTenWithMaskAndMeter) {
    GameScene g;
    for (int i = 0; i < 3; ++i) g.meter->setPixel32(i, 0, 0xFFFFFF00);
    BitmapData frame(320, 320, false);
    Renderer r;
    r.render(*g.stage, frame);
    struct Case {
        const char* name;
        int x, y;
        uint32_t want;
    } cases[] = {
        {"view pixel 4,5 below the meter", 0, 10, g.view->getPixel32(4, 5)},
        {"inside a block", 9, 19, g.view->getPixel32(4, 5)},
        {"last logical pixel", 319, 319, g.view->getPixel32(35, 35)},
        {"middle", 165, 100, g.view->getPixel32(20, 14)},
        // Meter row: opaque yellow at alpha 0.5 over the view's pixel (4, 4, 1):
        // (255 * 128 + 4 * 127) / 255 = 130 = 0x82, (1 * 127) / 255 rounds to 0.
        {"meter over the view", 5, 5, 0xFF828200},
        {"meter transparent part", 35, 5, g.view->getPixel32(7, 4)},
    };
    for (const Case& c : cases) EXPECT_EQ(hex(frame.getPixel32(c.x, c.y)), hex(c.want)) << c.name;
}

TEST(Renderer, StageColourShowsWhereNothingIsDrawnAndTargetIsClipped) {
    Stage stage(4, 4, 0x123456);
    auto s = rect(-10, -10, 12, 12, 0xFFFFFF);  // reaches past the top left
    stage.addChild(s);
    BitmapData frame(4, 4, false, 0);
    Renderer().render(stage, frame);
    EXPECT_EQ(hex(frame.getPixel32(1, 1)), hex(0xFFFFFFFF));
    EXPECT_EQ(hex(frame.getPixel32(2, 2)), hex(0xFF123456));
}

TEST(Renderer, AlphaMultipliesDownTheTreeAndInvisibleSubtreesAreSkipped) {
    struct Case {
        const char* name;
        double outer, inner;
        bool visible;
        uint32_t want;
    } cases[] = {
        {"opaque", 1, 1, true, 0xFFFFFFFF},
        {"half of half", 0.5, 0.5, true, 0xFF404040},
        {"zero", 0, 1, true, 0xFF000000},
        {"invisible", 1, 1, false, 0xFF000000},
    };
    for (const Case& c : cases) {
        Stage stage(2, 2);
        auto outer = std::make_shared<Sprite>();
        auto inner = rect(0, 0, 2, 2, 0xFFFFFF);
        outer->setAlpha(c.outer);
        inner->setAlpha(c.inner);
        outer->setVisible(c.visible);
        outer->addChild(inner);
        stage.addChild(outer);
        BitmapData frame(2, 2, false);
        Renderer().render(stage, frame);
        EXPECT_EQ(hex(frame.getPixel32(1, 1)), hex(c.want)) << c.name;
    }
}

TEST(Renderer, MasksClipByCoverageAndAreNotDrawn) {
    struct Case {
        const char* name;
        double rotation;               // of the mask
        std::vector<std::pair<int, int>> shown, hidden;
    } cases[] = {
        {"rectangle", 0, {{2, 2}, {5, 5}}, {{1, 1}, {6, 2}, {2, 6}}},
        // A square turned 45 degrees about its top-left corner at (4, 0): a diamond.
        {"turned", 45, {{4, 2}, {4, 4}}, {{1, 1}, {7, 1}, {0, 4}}},
    };
    for (const Case& c : cases) {
        Stage stage(8, 8);
        auto content = rect(0, 0, 8, 8, 0xFFFFFF);
        auto holder = std::make_shared<Sprite>();
        holder->addChild(content);
        std::shared_ptr<Shape> mask;
        if (c.rotation == 0) {
            mask = rect(2, 2, 4, 4, 0x00FF00);
        } else {
            mask = rect(0, 0, 4, 4, 0x00FF00);
            mask->setX(4);
            mask->setRotation(c.rotation);
        }
        holder->setMask(mask);
        stage.addChild(holder);
        stage.addChild(mask);
        BitmapData frame(8, 8, false);
        Renderer().render(stage, frame);
        for (auto [x, y] : c.shown) EXPECT_EQ(hex(frame.getPixel32(x, y)), hex(0xFFFFFFFF)) << c.name << " " << x << "," << y;
        for (auto [x, y] : c.hidden) EXPECT_EQ(hex(frame.getPixel32(x, y)), hex(0xFF000000)) << c.name << " " << x << "," << y;
    }
}

TEST(Renderer, NestedMasksIntersect) {
    Stage stage(8, 8);
    auto outer = std::make_shared<Sprite>();
    auto inner = std::make_shared<Sprite>();
    inner->addChild(rect(0, 0, 8, 8, 0xFFFFFF));
    outer->addChild(inner);
    stage.addChild(outer);
    auto m1 = std::make_shared<Sprite>();  // two rectangles: coverage, not one box
    m1->graphics().beginFill(0);
    m1->graphics().drawRect(0, 0, 3, 8);
    m1->graphics().drawRect(5, 0, 3, 8);
    auto m2 = rect(0, 2, 8, 2);
    outer->setMask(m1);
    inner->setMask(m2);
    BitmapData frame(8, 8, false);
    Renderer r;
    for (int pass = 0; pass < 2; ++pass) {  // buffers reused on the second pass
        r.render(stage, frame);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                bool in = (x < 3 || x >= 5) && (y >= 2 && y < 4);
                EXPECT_EQ(frame.getPixel32(x, y), in ? 0xFFFFFFFFu : 0xFF000000u) << pass << ": " << x << "," << y;
            }
    }
}

TEST(Renderer, PixelSnapping) {
    // A bitmap at 0.45 under a scale of 10 starts at target x 4.5: the pixel centre
    // rule puts it at 4, snapping rounds the placement to 5.
    struct Case {
        const char* name;
        PixelSnapping snapping;
        double scale, x;
        int firstColumn;
    } cases[] = {
        {"never", PixelSnapping::NEVER, 10, 0.45, 4},
        {"always", PixelSnapping::ALWAYS, 10, 0.45, 5},
        {"auto leaves scaled bitmaps", PixelSnapping::AUTO, 10, 0.45, 4},
        {"auto snaps at 100 %", PixelSnapping::AUTO, 1, 4.5, 5},
        {"never at 100 %", PixelSnapping::NEVER, 1, 4.5, 4},
    };
    for (const Case& c : cases) {
        Stage stage(20, 1);
        auto holder = std::make_shared<Sprite>();
        holder->setScaleX(c.scale);
        auto bmp = std::make_shared<Bitmap>(std::make_shared<BitmapData>(1, 1, false, 0xFFFFFFFF), c.snapping);
        bmp->setX(c.x);
        holder->addChild(bmp);
        stage.addChild(holder);
        BitmapData frame(20, 1, false);
        Renderer().render(stage, frame);
        int first = -1;
        for (int x = 0; x < 20 && first < 0; ++x)
            if (frame.getPixel32(x, 0) == 0xFFFFFFFFu) first = x;
        EXPECT_EQ(first, c.firstColumn) << c.name;
    }
}

TEST(Renderer, TurnedAndFlippedBitmaps) {
    auto pic = numbered(2, 1);
    struct Case {
        const char* name;
        double rotation, scaleX, x;
        std::vector<std::tuple<int, int, uint32_t>> expect;
    } cases[] = {
        {"quarter turn", 90, 1, 1, {{0, 0, pic->getPixel32(0, 0)}, {0, 1, pic->getPixel32(1, 0)}}},
        {"half turn", 180, 1, 2, {{1, 0, pic->getPixel32(0, 0)}, {0, 0, pic->getPixel32(1, 0)}, {2, 0, 0}, {0, 1, 0}}},
        {"mirrored", 0, -1, 2, {{0, 0, pic->getPixel32(1, 0)}, {1, 0, pic->getPixel32(0, 0)}}},
    };
    for (const Case& c : cases) {
        Stage stage(3, 3);
        auto bmp = std::make_shared<Bitmap>(pic);
        bmp->setRotation(c.rotation);
        bmp->setScaleX(c.scaleX);
        bmp->setX(c.x);
        if (c.rotation == 180) bmp->setY(1);
        stage.addChild(bmp);
        BitmapData frame(3, 3, false, 0);
        Renderer().render(stage, frame);
        for (auto [x, y, w] : c.expect) {
            uint32_t want = w ? w : 0xFF000000u;
            EXPECT_EQ(hex(frame.getPixel32(x, y)), hex(want)) << c.name << " " << x << "," << y;
        }
    }
}

TEST(Renderer, EnlargedDrawingMatchesDirectDrawing) {
    // Scenes under a scale of 10, each drawn with and without the enlarged path. Where
    // the whole screen does not fall on the 32x32 grid, smaller subtrees that do (the
    // meter, a leaf bitmap) still take it.
    struct Case {
        const char* name;
        int enlarged;  // subtrees that take the fast path
        void (*tweak)(GameScene&);
    } cases[] = {
        {"game scene", 1, [](GameScene&) {}},
        {"faded with shake offset", 1, [](GameScene& g) {
             g.screen->setAlpha(0.37);
             g.viewBitmap->setX(-7);
             g.viewBitmap->setY(-1);
         }},
        {"fractional child position", 0, [](GameScene& g) { g.viewBitmap->setX(-3.55); }},
        {"half-scaled child", 2, [](GameScene& g) { g.meterBitmap->setScaleX(0.5); }},
        {"turned mask", 1, [](GameScene& g) { g.mask->setRotation(30); }},
        {"mask with two rectangles", 1, [](GameScene& g) { g.mask->graphics().drawRect(40, 0, 1, 1); }},
        {"root offset and uneven scale", 1, [](GameScene& g) {
             g.main->setX(3);
             g.main->setY(-2);
             g.main->setScaleY(7);
         }},
        {"turned mask around a child with a mask of two rectangles", 1, [](GameScene& g) {
             g.mask->setRotation(10);
             auto inner = std::make_shared<Sprite>();
             inner->graphics().beginFill(0);
             inner->graphics().drawRect(0, 0, 10, 32);
             inner->graphics().drawRect(20, 0, 12, 32);
             g.screen->addChild(inner);
             g.viewBitmap->setMask(inner);
         }},
        {"something fine drawn first", 0, [](GameScene& g) {
             auto dot = rect(0, 0, 1, 1, 0xFF00FF);
             g.stage->addChildAt(dot, 0);
             g.screen->setAlpha(0.5);
         }},
        {"bitmap fill with offset", 1, [](GameScene& g) {
             auto s = std::make_shared<Shape>();
             s->graphics().beginBitmapFill(numbered(3, 2), Matrix{1, 0, 0, 2, 1, 0}, true);
             s->graphics().drawRect(2, 3, 9, 7);
             s->setAlpha(0.6);
             g.screen->addChild(s);
         }},
    };
    for (const Case& c : cases) {
        GameScene g;
        for (int i = 0; i < 5; ++i) g.meter->setPixel32(i, 0, 0xFFFFFF00);
        c.tweak(g);
        BitmapData fast(320, 320, false), direct(320, 320, false);
        Renderer a, b;
        b.setEnlarging(false);
        a.render(*g.stage, fast);
        b.render(*g.stage, direct);
        int differ = 0;
        for (size_t i = 0; i < fast.pixels().size(); ++i) differ += fast.pixels()[i] != direct.pixels()[i];
        EXPECT_EQ(differ, 0) << c.name;
        EXPECT_EQ(a.enlargedCount(), c.enlarged) << c.name;
        EXPECT_EQ(b.enlargedCount(), 0) << c.name;
    }
}

TEST(Renderer, MaskPlacementFollowsTheMasksOwnTransforms) {
    struct Case {
        const char* name;
        bool maskInside;  // a child of the drawn container, or on no display list
        int firstShown;
    } cases[] = {
        // Inside: mask at 3 within the container; the container's own x is not used by draw.
        {"mask beside the masked object", true, 3},
        // Outside any list: the mask's own x (5) places it.
        {"mask on no display list", false, 5},
    };
    for (const Case& c : cases) {
        auto container = std::make_shared<Sprite>();
        container->setX(100);
        auto content = rect(0, 0, 10, 1, 0xFFFFFF);
        container->addChild(content);
        auto mask = rect(0, 0, 10, 1);
        if (c.maskInside) {
            mask->setX(3);
            container->addChild(mask);
        } else {
            mask->setX(5);
        }
        content->setMask(mask);
        BitmapData target(10, 1, false, 0xFF000000);
        target.draw(*container);
        int first = -1;
        for (int x = 0; x < 10 && first < 0; ++x)
            if (target.getPixel32(x, 0) == 0xFFFFFFFFu) first = x;
        EXPECT_EQ(first, c.firstShown) << c.name;
        EXPECT_EQ(target.getPixel32(9, 0), 0xFFFFFFFFu) << c.name;
    }
}

TEST(Renderer, RetainedFramesMatchFreshRendersStepByStep) {
    // One target kept from frame to frame (as the window keeps its frame buffer) and
    // drawn with retained set, against a fresh render of the same scene each step
    // without the enlarged path. A still frame may be left as it is; any change, an
    // overlay drawn after the enlarged root (partly transparent: drawn twice it would
    // show) or a move must come out as a fresh render.
    // Written at once; deferred and flushed every frame (a window on a screen); deferred
    // and flushed every third frame only (headless, the frame asked for now and then).
    struct Mode {
        const char* name;
        bool deferred;
        int flushEvery;
    } modes[] = {{"at once", false, 1}, {"deferred", true, 1}, {"deferred, flushed now and then", true, 3}};
    for (const Mode& mode : modes) {
        GameScene g;
        auto overlay = rect(3.3, 4.7, 200, 100, 0x00FF00, 0.5);
        auto dot = rect(0, 0, 1, 1, 0xFF00FF);
        // A second subtree under a scale of 10, drawn after the root by the enlarged path too.
        auto second = std::make_shared<Sprite>();
        second->setScaleX(10);
        second->setScaleY(10);
        second->addChild(rect(2, 2, 3, 1, 0x0000FF, 0.5));
        struct Step {
            const char* name;
            std::function<void()> change;
        } steps[] = {
            {"first frame", [] {}},
            {"unchanged", [] {}},
            {"view pixel changed", [&] { g.view->setPixel32(10, 10, 0xFFABCDEF); }},
            {"unchanged after a change", [] {}},
            {"a run of view pixels and the corners changed", [&] {
                 for (int x = 4; x < 10; ++x) g.view->setPixel32(x, 12, 0xFF102030u + uint32_t(x));
                 for (auto [x, y] : {std::pair{4, 4}, {35, 4}, {4, 35}, {35, 35}}) g.view->setPixel32(x, y, 0xFF00FF00u);
             }},
            {"view shaken by a pixel", [&] { g.viewBitmap->setX(-3); }},
            {"view back in place", [&] { g.viewBitmap->setX(-4); }},
            {"view hidden: the stage colour shows", [&] { g.viewBitmap->setVisible(false); }},
            {"stage colour changed", [&] { g.stage->setColor(0x336699); }},
            {"view shown again", [&] { g.viewBitmap->setVisible(true); }},
            {"overlay over the enlarged root", [&] { g.stage->addChild(overlay); }},
            {"overlay, unchanged", [] {}},
            {"overlay removed", [&] { g.stage->removeChild(overlay); }},
            {"root moved by a pixel", [&] { g.main->setX(1); }},
            {"view pixels changed in the clipped edge blocks", [&] {
                 for (int y = 4; y < 36; ++y) g.view->setPixel32(35, y, 0xFF0000FFu + uint32_t(y));
                 g.view->setPixel32(4, 20, 0xFFFFFF00u);
             }},
            {"root at another scale", [&] { g.main->setScaleX(5); }},
            {"unchanged at that scale", [] {}},
            {"something drawn before the root", [&] { g.stage->addChildAt(dot, 0); }},
            {"that dot removed", [&] { g.stage->removeChild(dot); }},
            {"root masked to a part", [&] {
                 dot->setScaleX(100);
                 dot->setScaleY(100);
                 g.stage->addChild(dot);
                 g.main->setMask(dot);
             }},
            {"root no longer masked", [&] {
                 g.main->setMask(nullptr);
                 g.stage->removeChild(dot);
             }},
            {"root back in place", [&] {
                 g.main->setX(0);
                 g.main->setScaleX(10);
             }},
            {"a second enlarged subtree", [&] { g.stage->addChild(second); }},
            {"unchanged with the second subtree", [] {}},
            {"second subtree removed", [&] { g.stage->removeChild(second); }},
            {"nothing on the stage", [&] { g.stage->removeChild(g.main); }},
            {"root back", [&] { g.stage->addChild(g.main); }},
        };
        BitmapData kept(320, 320, false, 0);
        Renderer renderer;
        int n = 0;
        for (const Step& step : steps) {
            step.change();
            renderer.render(*g.stage, RenderTarget::of(kept), n > 0, mode.deferred);
            if (++n % mode.flushEvery != 0) continue;
            renderer.flush();
            BitmapData fresh(320, 320, false, 0);
            Renderer direct;
            direct.setEnlarging(false);
            direct.render(*g.stage, fresh);
            int differ = 0;
            for (size_t i = 0; i < fresh.pixels().size(); ++i) differ += kept.pixels()[i] != fresh.pixels()[i];
            EXPECT_EQ(differ, 0) << mode.name << ": " << step.name;
        }
    }
}

TEST(Renderer, OnlyARetainedTargetIsLeftAsItIs) {
    // The same still frame twice: a target vouched for is not written again (a pixel
    // changed behind the renderer's back stays), any other is drawn in full.
    GameScene g;
    for (bool retained : {true, false}) {
        BitmapData frame(320, 320, false, 0);
        Renderer renderer;
        renderer.render(*g.stage, frame);
        const uint32_t shown = frame.getPixel32(5, 5);
        frame.setPixel32(5, 5, 0xFFFF0000);
        renderer.render(*g.stage, RenderTarget::of(frame), retained);
        EXPECT_EQ(hex(frame.getPixel32(5, 5)), hex(retained ? 0xFFFF0000u : shown)) << "retained " << retained;
        EXPECT_EQ(renderer.enlargedCount(), 1) << "retained " << retained;
    }
}
