// Decoding the client's message, and the WebSocket origin rule.
#include <gtest/gtest.h>

#include "src/http_util.h"
#include "src/message.h"

namespace wendle {
namespace {

// Each case gives a client message, the direction it must yield (none when the pending turn
// stays), and whether decoding must fail. The cases show how the top-level "direction" key is
// matched: case-insensitively, after JSON escapes are decoded, with the last repeated key winning.
// The value must be null or an integer literal within the 64-bit range. Decoding itself does not
// bound the value: 7 comes back as 7.
TEST(DecodePlayerInput, FollowsTheRecordRules) {
    struct Case {
        const char* name;
        const char* message;
        std::optional<int64_t> want;  // none: keep the pending turn
        bool error;
    };
    // Values outside the signed 64-bit range are errors, while INT64_MIN itself decodes. Fractions
    // and exponents are errors even when they are whole, as 3.0 and 1e0 are.
    const Case cases[] = {
        {"direction 3", R"({"direction":3})", 3, false},
        {"key in other case", R"({"DiReCtIoN":2})", 2, false},
        {"escaped key", R"({"\u0064irection":4})", 4, false},
        {"white space around", " \t{ \"direction\" : 1 }\r\n", 1, false},
        {"other keys are ignored", R"({"speed":"fast","direction":1,"x":[1,{"y":null}]})", 1, false},
        {"only another key keeps", R"({"turn":3})", std::nullopt, false},
        {"empty object keeps", "{}", std::nullopt, false},
        {"null value keeps", R"({"direction":null})", std::nullopt, false},
        {"bare null keeps", "null", std::nullopt, false},
        {"the last of repeated keys counts", R"({"direction":1,"Direction":4})", 4, false},
        {"nested direction is another key", R"({"a":{"direction":"x"}})", std::nullopt, false},
        {"out-of-range value still decodes", R"({"direction":7})", 7, false},
        {"negative zero", R"({"direction":-0})", 0, false},
        {"smallest 64-bit integer", R"({"direction":-9223372036854775808})", INT64_MIN, false},
        {"deep nesting under another key", R"({"x":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]],"direction":2})", 2, false},
        {"direction as text", R"({"direction":"3"})", std::nullopt, true},
        {"direction as boolean", R"({"direction":true})", std::nullopt, true},
        {"direction with a fraction", R"({"direction":3.0})", std::nullopt, true},
        {"direction with an exponent", R"({"direction":1e0})", std::nullopt, true},
        {"direction above the 64-bit range", R"({"direction":9223372036854775808})", std::nullopt, true},
        {"direction below the 64-bit range", R"({"direction":-9223372036854775809})", std::nullopt, true},
        {"direction as an object", R"({"direction":{}})", std::nullopt, true},
        {"direction as an array", R"({"direction":[3]})", std::nullopt, true},
        {"an array", "[3]", std::nullopt, true},
        {"a bare number", "3", std::nullopt, true},
        {"a bare string", R"("3")", std::nullopt, true},
        {"not JSON", "direction=3", std::nullopt, true},
        {"empty message", "", std::nullopt, true},
        {"trailing data", R"({"direction":3} {})", std::nullopt, true},
        {"truncated", R"({"direction":3)", std::nullopt, true},
        {"comment", R"({"direction":3 /* x */})", std::nullopt, true},
    };
    for (const Case& c : cases) {
        DecodedInput got = decodePlayerInput(c.message);
        // When there is an error, its text is appended to the failure output, so a wrongly refused
        // message shows the decoder's reason.
        EXPECT_EQ(got.error.has_value(), c.error) << c.name << (got.error ? ": " + *got.error : "");
        // The direction is compared only for cases that must succeed; on an error the test does
        // not check what direction holds.
        if (!c.error) {
            EXPECT_EQ(got.direction, c.want) << c.name;
        }
    }
}

TEST(OriginCheck, AcceptsNoOriginOrTheRequestsOwnHost) {
    struct Case {
        const char* name;
        // An absent header (nullopt) differs from an empty one: "" is refused while nullopt is
        // allowed.
        std::optional<std::string_view> origin;
        const char* host;
        bool want;
    };
    const Case cases[] = {
        {"no Origin", std::nullopt, "example.org:8080", true},
        {"same host and port", "http://127.0.0.1:8080", "127.0.0.1:8080", true},
        {"letter case differs", "HTTP://LocalHost:8080", "localhost:8080", true},
        {"with a path", "https://game.example/room?x=1", "game.example", true},
        {"user info is not the host", "http://evil@game.example", "game.example", true},
        {"another host", "http://evil.example:8080", "127.0.0.1:8080", false},
        {"another port", "http://127.0.0.1:9090", "127.0.0.1:8080", false},
        {"port missing from Origin", "http://127.0.0.1", "127.0.0.1:8080", false},
        {"opaque origin", "null", "127.0.0.1:8080", false},
        {"empty Origin", "", "127.0.0.1:8080", false},
        {"host as a prefix", "http://127.0.0.1:80800", "127.0.0.1:8080", false},
    };
    for (const Case& c : cases) EXPECT_EQ(originAllowed(c.origin, c.host), c.want) << c.name;
}

// A header value passes only as a comma-separated list of IPv4 or IPv6 addresses. Each entry may
// carry a port, bracketed for IPv6, and spaces or tabs may surround the commas. Empty entries,
// names, an octet above 255, a port above 65535, runs of spaces and line feeds all fail. This
// keeps header text from adding made-up fields to a log line, as in "Player disconnected 42".
TEST(ForwardedFor, OnlyAListOfAddressesIsLoggedAsSent) {
    struct Case {
        const char* name;
        const char* value;
        bool want;
    };
    const Case cases[] = {
        {"one IPv4 address", "203.0.113.7", true},
        {"a proxy chain", "203.0.113.7, 10.0.0.1", true},
        {"no spaces, tabs", "203.0.113.7,10.0.0.1\t,\t192.168.1.1", true},
        {"IPv6", "2001:db8::1", true},
        {"IPv4-mapped IPv6", "::ffff:127.0.0.1", true},
        {"bracketed IPv6 with a port", "[2001:db8::1]:8080", true},
        {"IPv4 with a port", "203.0.113.7:443", true},
        {"empty", "", false},
        {"an empty entry", "203.0.113.7,,10.0.0.1", false},
        {"a trailing comma", "203.0.113.7,", false},
        {"made-up fields after a space", "203.0.113.7 Player disconnected 42", false},
        {"a folded line's remains", "203.0.113.7  10.0.0.1", false},
        {"a name", "localhost", false},
        {"unknown", "unknown", false},
        {"an octet too large", "203.0.113.256", false},
        {"a port too large", "203.0.113.7:65536", false},
        {"IPv6 with a bare port", "2001:db8::1:8080x", false},
        {"an unclosed bracket", "[2001:db8::1", false},
        {"a line feed", "203.0.113.7\n10.0.0.1", false},
    };
    // Each case runs on its own and its name labels any failure, so one bad case does not hide the
    // others.
    for (const Case& c : cases) EXPECT_EQ(isAddressList(c.value), c.want) << c.name;
}

}  // namespace
}  // namespace wendle
