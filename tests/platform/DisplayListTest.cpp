// Children, the stage notices, transforms, bounds and sizes of display objects.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/display/Bitmap.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

using namespace platform;

namespace {

// Children get names so that getChildByName and the stage log can refer to them.
std::shared_ptr<Sprite> named(const std::string& n) {
    auto s = std::make_shared<Sprite>();
    s->setName(n);
    return s;
}

// Records stage notices of an object into a shared log.
void watch(const std::shared_ptr<DisplayObject>& o, std::string& log) {
    // The name is copied into each listener when watch runs, but log is held by reference, so log
    // must outlive every dispatch to these listeners.
    std::string n = o->name();
    o->addEventListener(Event::ADDED_TO_STAGE, listener([&log, n](Event& e) {
        log += "+" + n;
        EXPECT_NE(static_cast<DisplayObject*>(e.target())->stage(), nullptr);
    }));
    o->addEventListener(Event::REMOVED_FROM_STAGE, listener([&log, n](Event& e) {
        log += "-" + n;
        // Still on the stage while the notice runs.
        EXPECT_NE(static_cast<DisplayObject*>(e.target())->stage(), nullptr);
    }));
}

}  // namespace

// After addChild a, addChild b and addChildAt c at 0, the order is c, a, b. Adding c again moves
// it to index 2 without making a duplicate, leaving a, b, c. So removeChildAt(0) returns a and
// clears its parent. contains answers true for the container itself as well as for its children.
TEST(DisplayList, ChildOrderAndIndices) {
    auto p = named("p");
    auto a = named("a"), b = named("b"), c = named("c");
    p->addChild(a);
    p->addChild(b);
    p->addChildAt(c, 0);
    ASSERT_EQ(p->numChildren(), 3);
    EXPECT_EQ(p->getChildAt(0), c);
    EXPECT_EQ(p->getChildAt(2), b);
    EXPECT_EQ(p->getChildIndex(a), 1);
    EXPECT_EQ(a->parent(), p.get());
    p->addChild(c);  // re-adding moves to the top
    EXPECT_EQ(p->getChildAt(2), c);
    EXPECT_EQ(p->numChildren(), 3);
    EXPECT_EQ(p->getChildByName("b"), b);
    EXPECT_EQ(p->removeChildAt(0), a);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(p->getChildIndex(a), -1);
    EXPECT_TRUE(p->contains(c));
    EXPECT_TRUE(p->contains(p));
    EXPECT_FALSE(p->contains(a));
}

// A child has one parent: adding it to another container takes it out of the first one's list.
TEST(DisplayList, ChildMovesFromItsOldParent) {
    auto p1 = named("p1"), p2 = named("p2"), c = named("c");
    p1->addChild(c);
    p2->addChild(c);
    EXPECT_EQ(p1->numChildren(), 0);
    EXPECT_EQ(c->parent(), p2.get());
}

// Null, self and ancestor children throw invalid_argument, and so does removing an object that is
// not a child. Indices outside the list throw out_of_range: getChildAt 1 or -1 with one child,
// addChildAt 3 and removeChildAt 5. None of the failed calls changes the list, which still holds
// only c.
TEST(DisplayList, BadCallsThrowWithText) {
    auto p = named("p"), c = named("c"), stranger = named("s");
    p->addChild(c);
    EXPECT_THROW(p->addChild(nullptr), std::invalid_argument);
    EXPECT_THROW(c->addChild(p), std::invalid_argument);  // an ancestor
    EXPECT_THROW(p->addChild(p), std::invalid_argument);
    EXPECT_THROW(p->removeChild(stranger), std::invalid_argument);
    EXPECT_THROW(p->getChildAt(1), std::out_of_range);
    EXPECT_THROW(p->getChildAt(-1), std::out_of_range);
    EXPECT_THROW(p->addChildAt(stranger, 3), std::out_of_range);
    EXPECT_THROW(p->removeChildAt(5), std::out_of_range);
    EXPECT_EQ(p->numChildren(), 1);
    // A thrown error must carry a non-empty message.
    try {
        p->removeChild(stranger);
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()), "");
    }
}

// Stage notices reach an object only once its chain of parents reaches a Stage, so joining holder
// while holder is off the stage sends nothing. Notices go parent first, both when adding (+a+b+c)
// and when removing (-a-b-c-d). The unwatched holder adds nothing to the log. A Stage's own
// stage() is itself.
TEST(DisplayList, StageNoticesReachTheWholeSubtreeParentsFirst) {
    auto root = std::make_shared<Stage>(320, 320);
    std::string log;
    auto a = named("a"), b = named("b"), c = named("c");
    a->addChild(b);
    b->addChild(c);
    watch(a, log);
    watch(b, log);
    watch(c, log);
    auto holder = named("holder");
    holder->addChild(a);
    EXPECT_EQ(log, "");  // not on a stage
    EXPECT_EQ(a->stage(), nullptr);
    root->addChild(holder);
    EXPECT_EQ(log, "+a+b+c");
    EXPECT_EQ(c->stage(), root.get());
    log.clear();
    auto d = named("d");
    watch(d, log);
    c->addChild(d);  // joining a subtree that is on the stage
    EXPECT_EQ(log, "+d");
    log.clear();
    root->removeChild(holder);
    EXPECT_EQ(log, "-a-b-c-d");
    EXPECT_EQ(d->stage(), nullptr);
    EXPECT_EQ(root->stage(), root.get());
}

// Removing b inside its own added notice must leave the tree consistent: b ends with no stage,
// while a keeps the stage.
TEST(DisplayList, ListenerMayRearrangeTheTreeDuringNotices) {
    auto stage = std::make_shared<Stage>(10, 10);
    auto a = named("a"), b = named("b");
    a->addChild(b);
    // b takes itself off as soon as it joins; a stays.
    b->addEventListener(Event::ADDED_TO_STAGE, listener([&](Event&) { a->removeChild(b); }));
    stage->addChild(a);
    EXPECT_EQ(a->numChildren(), 0);
    EXPECT_EQ(b->stage(), nullptr);
    EXPECT_EQ(a->stage(), stage.get());
}

// Local (1, 1) in inner becomes (-3, 3) in outer by inner's offset, then (5 + 10*-3, 10*3) = (-25,
// 30) globally. globalToLocal maps it back within rounding. A 90 degree turn sends local (1, 0) to
// (0, 1) before the same two steps.
TEST(DisplayList, TransformAndLocalToGlobal) {
    auto outer = named("outer");
    auto inner = named("inner");
    outer->addChild(inner);
    outer->setScaleX(10);
    outer->setScaleY(10);
    outer->setX(5);
    inner->setX(-4);
    inner->setY(2);
    Point p = inner->localToGlobal({1, 1});
    EXPECT_DOUBLE_EQ(p.x, 5 + 10 * (1 - 4));
    EXPECT_DOUBLE_EQ(p.y, 10 * 3);
    Point back = inner->globalToLocal(p);
    EXPECT_NEAR(back.x, 1, 1e-12);
    EXPECT_NEAR(back.y, 1, 1e-12);
    inner->setRotation(90);  // x axis turns onto +y
    Point q = inner->localToGlobal({1, 0});
    EXPECT_DOUBLE_EQ(q.x, 5 + 10 * -4);
    EXPECT_DOUBLE_EQ(q.y, 10 * 3);
    inner->setRotation(270);
    // Rotation reads back as the equivalent angle, so 270 is returned as -90.
    EXPECT_DOUBLE_EQ(inner->rotation(), -90);
}

// The bitmap spans x 5..35 and y -2..18, and the shape spans x 40..44 and y 0..40. Their union is
// x 5..44 (width 39) and y -2..40 (height 42). width is the bounds times the scale, so scaleX 2
// gives 78. Setting width 39 or height 84 sets the scale back to 1 or to 2. In the parent's space,
// with x 100 and scaleY 2, the box starts at (105, -4).
TEST(DisplayList, BoundsWidthAndHeight) {
    auto s = named("s");
    EXPECT_EQ(s->width(), 0);
    auto bmp = std::make_shared<Bitmap>(std::make_shared<BitmapData>(30, 20));
    bmp->setX(5);
    bmp->setY(-2);
    s->addChild(bmp);
    auto shape = std::make_shared<Shape>();
    shape->graphics().beginFill(0xFF0000);
    shape->graphics().drawRect(0, 0, 4, 40);
    shape->graphics().endFill();
    shape->setX(40);
    s->addChild(shape);
    s->addChild(std::make_shared<Sprite>());  // empty: does not widen the box
    Rectangle r = s->getBounds();
    EXPECT_DOUBLE_EQ(r.x, 5);
    EXPECT_DOUBLE_EQ(r.y, -2);
    EXPECT_DOUBLE_EQ(r.width, 39);
    EXPECT_DOUBLE_EQ(r.height, 42);
    s->setScaleX(2);
    EXPECT_DOUBLE_EQ(s->width(), 78);
    s->setWidth(39);
    EXPECT_DOUBLE_EQ(s->scaleX(), 1);
    s->setHeight(84);
    EXPECT_DOUBLE_EQ(s->scaleY(), 2);
    // Bounds in another object's space.
    auto parent = named("parent");
    parent->addChild(s);
    s->setX(100);
    Rectangle inParent = s->getBounds(parent.get());
    EXPECT_DOUBLE_EQ(inParent.x, 105);
    EXPECT_DOUBLE_EQ(inParent.y, -4);
    // An empty object keeps its size; setting one changes nothing.
    auto empty = named("empty");
    empty->setWidth(50);
    EXPECT_EQ(empty->scaleX(), 1);
}

// Alpha is clamped into 0..1. An object masks only one other at a time: giving m to other clears
// s's mask, and clearing other's mask ends m's isMask.
TEST(DisplayList, AlphaIsClampedAndMaskIsExclusive) {
    auto s = named("s");
    s->setAlpha(1.5);
    EXPECT_EQ(s->alpha(), 1.0);
    s->setAlpha(-1);
    EXPECT_EQ(s->alpha(), 0.0);
    auto m = named("m");
    auto other = named("other");
    s->setMask(m);
    EXPECT_TRUE(m->isMask());
    other->setMask(m);  // a mask serves one object
    EXPECT_EQ(s->mask(), nullptr);
    EXPECT_EQ(other->mask(), m);
    other->setMask(nullptr);
    EXPECT_FALSE(m->isMask());
}
