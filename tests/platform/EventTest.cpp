// Listener identity, ordering, mutation during dispatch, bubbling and the
// enterFrame broadcast.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/display/Sprite.h"

using namespace platform;

TEST(Event, ListenerIsRemovedByTheHandleItWasAddedWith) {
    EventDispatcher d;
    std::vector<std::string> calls;
    auto fn = [&](Event&) { calls.push_back("a"); };
    Listener a = listener(fn);
    Listener b = listener(fn);  // same function, other identity
    d.addEventListener("resize", a);
    d.addEventListener("resize", a);  // twice: still once
    d.addEventListener("resize", b);
    d.dispatchEvent(Event("resize"));
    EXPECT_EQ(calls.size(), 2u);
    d.removeEventListener("resize", a);
    d.removeEventListener("other", b);  // wrong type removes nothing
    calls.clear();
    d.dispatchEvent(Event("resize"));
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(d.hasEventListener("resize"));
    d.removeEventListener("resize", b);
    EXPECT_FALSE(d.hasEventListener("resize"));
}

TEST(Event, TargetAndPriorityOrder) {
    EventDispatcher d;
    std::string order;
    d.addEventListener("x", listener([&](Event& e) { order += "low"; EXPECT_EQ(e.target(), &d); }), -1);
    d.addEventListener("x", listener([&](Event& e) { order += "first"; EXPECT_EQ(e.currentTarget(), &d); }));
    d.addEventListener("x", listener([&](Event&) { order += "second"; }));
    d.addEventListener("x", listener([&](Event&) { order += "high"; }), 5);
    d.dispatchEvent(Event("x"));
    EXPECT_EQ(order, "highfirstsecondlow");
}

TEST(Event, ListenersAddedOrRemovedDuringDispatch) {
    EventDispatcher d;
    std::string order;
    Listener late = listener([&](Event&) { order += "late"; });
    Listener victim = listener([&](Event&) { order += "victim"; });
    Listener self;
    self = listener([&](Event&) {
        order += "self";
        d.removeEventListener("x", self);  // removing itself while running
        d.removeEventListener("x", victim);
        d.addEventListener("x", late);
    });
    d.addEventListener("x", self);
    d.addEventListener("x", victim);
    d.dispatchEvent(Event("x"));
    EXPECT_EQ(order, "self");  // the removed one does not run, the added one waits
    order.clear();
    d.dispatchEvent(Event("x"));
    EXPECT_EQ(order, "late");
}

TEST(Event, BubblingVisitsAncestorsAndStops) {
    auto outer = std::make_shared<Sprite>();
    auto inner = std::make_shared<Sprite>();
    outer->addChild(inner);
    std::string order;
    outer->addEventListener("ping", listener([&](Event& e) {
        order += "outer";
        EXPECT_EQ(e.target(), inner.get());
        EXPECT_EQ(e.currentTarget(), outer.get());
    }));
    inner->addEventListener("ping", listener([&](Event&) { order += "inner"; }));
    inner->dispatchEvent(Event("ping", true));
    EXPECT_EQ(order, "innerouter");
    order.clear();
    inner->dispatchEvent(Event("ping", false));
    EXPECT_EQ(order, "inner");
    order.clear();
    inner->addEventListener("ping", listener([](Event& e) { e.stopPropagation(); }));
    inner->dispatchEvent(Event("ping", true));
    EXPECT_EQ(order, "inner");
}

TEST(Event, PreventDefaultOnlyForCancelable) {
    EventDispatcher d;
    d.addEventListener("x", listener([](Event& e) { e.preventDefault(); }));
    EXPECT_TRUE(d.dispatchEvent(Event("x", false, false)));
    EXPECT_FALSE(d.dispatchEvent(Event("x", false, true)));
}

TEST(Event, EnterFrameReachesEveryListenerOnStageOrNot) {
    auto a = std::make_shared<Sprite>();
    auto b = std::make_shared<Sprite>();
    int na = 0, nb = 0;
    Listener la = listener([&](Event& e) { ++na; EXPECT_EQ(e.type(), "enterFrame"); });
    a->addEventListener(Event::ENTER_FRAME, la);
    b->addEventListener(Event::ENTER_FRAME, listener([&](Event&) { ++nb; }));
    EventDispatcher::broadcastEnterFrame();
    EXPECT_EQ(na, 1);
    EXPECT_EQ(nb, 1);
    a->removeEventListener(Event::ENTER_FRAME, la);
    b.reset();  // a destroyed listener is forgotten
    EventDispatcher::broadcastEnterFrame();
    EXPECT_EQ(na, 1);
    EXPECT_EQ(nb, 1);
}

TEST(Event, EnterFrameSurvivesListenersThatDestroyOrSubscribeOthers) {
    auto first = std::make_shared<Sprite>();
    auto second = std::make_shared<Sprite>();
    auto third = std::make_shared<Sprite>();
    std::string order;
    first->addEventListener(Event::ENTER_FRAME, listener([&](Event&) {
        order += "1";
        second.reset();  // drops a dispatcher that is due later in this frame
        third->addEventListener(Event::ENTER_FRAME, listener([&](Event&) { order += "3"; }));
    }));
    second->addEventListener(Event::ENTER_FRAME, listener([&](Event&) { order += "2"; }));
    EventDispatcher::broadcastEnterFrame();
    EXPECT_EQ(order, "1");
    order.clear();
    first.reset();
    EventDispatcher::broadcastEnterFrame();
    EXPECT_EQ(order, "3");
    third.reset();
}

TEST(Event, ListenerMayReleaseItsOwnDispatcher) {
    auto holder = std::make_shared<Sprite>();
    std::weak_ptr<Sprite> weak = holder;
    bool ran = false;
    holder->addEventListener("x", listener([&](Event&) {
        holder.reset();  // the last owner goes away mid-dispatch
        ran = true;
    }));
    holder->dispatchEvent(Event("x"));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(weak.expired());
}

// A static that holds a listening display object is destroyed at exit after the
// dispatchers' registry was made, and so, as statics end in reverse order, after the
// registry's own end if it had one: the dispatcher still looks itself up on the way out.
// Run in a process of its own, which must end cleanly (under the sanitizers a read of
// the freed registry aborts it).
TEST(EventDeathTest, ADispatcherHeldByAStaticEndsCleanlyAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static std::shared_ptr<Sprite> held;  // made before the registry
            held = std::make_shared<Sprite>();
            held->addEventListener(Event::ENTER_FRAME, listener([](Event&) {}));
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
