// The shipped browser client (static/) in headless Chromium against real servers,
// as players see it. One browser plays every scenario (clients/browser.mjs), each
// against a server of its own: the scenarios must not meet in a room, and one of
// them ends its server. Screenshots land beside the test binary
// (browser-client*.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string_view>

#include "tests/server/server_process.h"

namespace wendle::testing {
namespace {

namespace json = boost::json;

class BrowserClient : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The servers run from the source tree, where static/ holds the client.
        json::object opt;
        opt["shots"] = std::filesystem::path(WENDLE_SCREENSHOT).parent_path().string();
        for (const char* name : {"share", "motion", "over", "touch", "lost"}) {
            // The motion scenario judges each frame against steps the server takes on
            // time; its ticks ask for real-time priority, so that a busy test machine
            // does not make them late (where that is refused, they run as usual).
            Launch launch;
            launch.realTime = std::string_view(name) == "motion";
            servers().push_back(std::make_unique<ServerProcess>(WENDLE_SOURCE_DIR,
                                                                std::to_string(freePort()).c_str(), true, launch));
            json::object s;
            s["port"] = servers().back()->port();
            s["pid"] = servers().back()->pid();
            opt[name] = s;
        }
        results() = runClient("browser.mjs", {json::serialize(opt)}, std::chrono::seconds(150)).as_object();
        servers().clear();
    }
    static void TearDownTestSuite() { servers().clear(); }

    static std::vector<std::unique_ptr<ServerProcess>>& servers() {
        static std::vector<std::unique_ptr<ServerProcess>> s;
        return s;
    }
    static json::object& results() {
        static json::object r;
        return r;
    }

    // One scenario's result; fails the test when it did not run through.
    static json::object scenario(const char* name) {
        json::value* r = results().if_contains(name);
        if (!r || !r->is_object()) {
            ADD_FAILURE() << "no result for " << name << ": " << json::serialize(results());
            return {};
        }
        json::object o = r->as_object();
        EXPECT_TRUE(o["error"].is_null()) << name << ": " << json::serialize(o);
        EXPECT_TRUE(o["pageErrors"].as_array().empty()) << name << ": " << json::serialize(o);
        return o;
    }
    static bool flag(json::object& o, const char* key) {
        json::value* v = o.if_contains(key);
        return v && v->is_bool() && v->as_bool();
    }
};

TEST_F(BrowserClient, TwoPagesShareARoomAndSeeEachOthersTurns) {
    auto r = scenario("share");
    EXPECT_TRUE(flag(r, "sameRoom")) << json::serialize(r);
    EXPECT_TRUE(flag(r, "turnSeen")) << "a key on one page turns the snake on the other page";
    EXPECT_TRUE(flag(r, "pixelMatches")) << "the head is drawn in its snake's colour: " << json::serialize(r);
}

TEST_F(BrowserClient, SnakesStepBetweenMessagesWhereTheServerHasThem) {
    auto r = scenario("motion");
    ASSERT_FALSE(r.empty());
    EXPECT_FALSE(flag(r, "turned")) << "nobody steered in this room";
    EXPECT_GE(r["judged"].to_number<int64_t>(), 20) << "enough frames between messages to judge: "
                                                     << json::serialize(r);
    EXPECT_TRUE(r["wrong"].as_array().empty()) << "frames whose head is not where the server had it: "
                                               << json::serialize(r);
    // About five steps of 200 ms under a message a second; a page that drew only
    // the messages would show one cell.
    EXPECT_GE(r["cellsUnderOneMessage"].to_number<int64_t>(), 3) << json::serialize(r);
    EXPECT_EQ(r["bigJumps"].to_number<int64_t>(), 0) << "more than one cell between close frames: "
                                                     << json::serialize(r);
}

TEST_F(BrowserClient, RoomOverIsSeenWithoutIsClosedAndPlayAgainJoinsANewRoom) {
    auto r = scenario("over");
    EXPECT_FALSE(flag(r, "isClosedArrived")) << "this scenario is about a room whose last tick says nothing";
    EXPECT_TRUE(flag(r, "roomOverShown")) << json::serialize(r);
    EXPECT_TRUE(flag(r, "newRoom")) << json::serialize(r);
    EXPECT_TRUE(flag(r, "noReload")) << json::serialize(r);
    EXPECT_TRUE(flag(r, "oldSocketClosed")) << json::serialize(r);
}

TEST_F(BrowserClient, SwipesAndTapsSteerOnATouchScreen) {
    auto r = scenario("touch");
    EXPECT_TRUE(flag(r, "coarseHelp")) << "a touch screen is told about swipes and taps";
    EXPECT_TRUE(flag(r, "swipeTurned")) << json::serialize(r);
    EXPECT_TRUE(flag(r, "tapTurned")) << json::serialize(r);
    EXPECT_TRUE(flag(r, "lStrokeTurnedTwice")) << "two turns in one stroke, and the snake lives: "
                                               << json::serialize(r);
}

TEST_F(BrowserClient, ALostConnectionIsSaidPlainlyAndTheBoardStops) {
    auto r = scenario("lost");
    EXPECT_TRUE(flag(r, "stalledFrozen")) << json::serialize(r);
    EXPECT_TRUE(flag(r, "lostFrozen")) << json::serialize(r);
    EXPECT_TRUE(flag(r, "reconnectRefused")) << json::serialize(r);
    auto* text = r.if_contains("lostText");
    ASSERT_TRUE(text && text->is_array()) << json::serialize(r);
    EXPECT_EQ(text->as_array()[0].as_string(), "Connection lost") << json::serialize(r);
}

}  // namespace
}  // namespace wendle::testing
