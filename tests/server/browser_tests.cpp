// The shipped browser client (static/) in headless Chromium against a real server.
#include <gtest/gtest.h>

#include "tests/server/server_process.h"

namespace wendle::testing {
namespace {

TEST(BrowserClient, TwoPagesShareARoomAndSeeEachOthersTurns) {
    // The server runs from the source tree, where static/ holds the client.
    ServerProcess server(WENDLE_SOURCE_DIR, std::to_string(freePort()).c_str());
    auto r = runClient("browser.mjs", {std::to_string(server.port()), WENDLE_SCREENSHOT}, std::chrono::seconds(90))
                 .as_object();
    EXPECT_TRUE(r["error"].is_null()) << boost::json::serialize(r);
    EXPECT_TRUE(r["sameRoom"].as_bool());
    EXPECT_TRUE(r["bothSeen"].as_bool());
    EXPECT_TRUE(r["turnSeen"].as_bool()) << "a key on one page turns the snake on the other page";
    EXPECT_TRUE(r["pixelMatches"].as_bool()) << "the head is drawn in its snake's colour";
}

}  // namespace
}  // namespace wendle::testing
