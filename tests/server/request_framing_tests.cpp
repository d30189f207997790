// The framing rules of HTTP/1.1 requests over a real loopback socket: what may
// follow a request on its connection, Host, and absolute-form targets.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "tests/server/server_process.h"
#include "tests/server/site_fixture.h"

namespace wendle::testing {
namespace {

// The framing rules of a request: a body whose end cannot be known is never read
// as the next request; Host is required of HTTP/1.1; an absolute-form target is
// served as the path it names. Each request is followed by a second one on the
// same connection, answered only when the first left the connection open.
TEST(StaticFiles, RequestFramingRules) {
    Site site;
    ServerProcess server(site.dir.path(), std::to_string(freePort()).c_str());
    const std::string next = "GET /style.css HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    auto withCoding = [](const std::string& codings) {
        return "POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: " + codings + "\r\n\r\n";
    };
    auto absolute = [](const std::string& target) { return "GET " + target + " HTTP/1.1\r\nHost: other\r\n\r\n"; };
    struct Case {
        const char* name;
        std::string request;
        int status;
        std::string body;    // of the first answer, when it matters
        bool secondAnswered; // the next request was read as one
    };
    const Case cases[] = {
        {"an unknown coding", withCoding("xchunked"), 400, "400 Bad Request\n", false},
        {"gzip alone", withCoding("gzip"), 400, "", false},
        {"identity", withCoding("identity"), 400, "", false},
        {"chunked, then another coding", withCoding("chunked, identity"), 400, "", false},
        {"chunked twice", withCoding("chunked, chunked") + "0\r\n\r\n", 400, "", false},
        {"chunked on two lines, then another", "POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
                                               "Transfer-Encoding: identity\r\n\r\n", 400, "", false},
        {"a coding before chunked", withCoding("gzip, chunked") + "0\r\n\r\n", 501, "501 Not Implemented\n", false},
        {"chunked alone frames the body", withCoding("chunked") + "3\r\nabc\r\n0\r\n\r\n", 405, "", true},
        {"HTTP/1.0 with a coding ends after its answer",
         "GET /style.css HTTP/1.0\r\nConnection: keep-alive\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 200,
         "", false},
        {"HTTP/1.1 without Host", "GET /style.css HTTP/1.1\r\n\r\n", 400, "400 Bad Request\n", false},
        {"HTTP/1.0 without Host", "GET /style.css HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", 200, "", true},
        {"two Host lines", "GET /style.css HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", 400, "", false},
        {"a Host with a path", "GET /style.css HTTP/1.1\r\nHost: a/b\r\n\r\n", 400, "", false},
        {"an absolute-form target", absolute("http://127.0.0.1/sub/a.txt"), 200, "a\n", true},
        {"an absolute-form target without a path", absolute("HTTP://example.org:8080"), 200, "<h1>root</h1>\n", true},
        {"an absolute-form redirect stays relative", absolute("http://example.org/sub/index.html"), 301, "", true},
        {"an absolute-form target with a user", absolute("http://user@example.org/"), 400, "", false},
        {"an absolute-form target of another scheme", absolute("ftp://example.org/style.css"), 400, "", false},
    };
    for (const Case& c : cases) {
        int fd = connectLoopback(server.port());
        ASSERT_GE(fd, 0);
        const std::string sent = c.request + next;
        ASSERT_EQ(::write(fd, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
        std::string got;
        EXPECT_TRUE(closedWithin(fd, std::chrono::seconds(10), &got)) << c.name;
        ::close(fd);
        EXPECT_EQ(got.substr(9, 3), std::to_string(c.status)) << c.name << "\n" << got;
        if (!c.body.empty()) {
            EXPECT_NE(got.find("\r\n\r\n" + c.body), std::string::npos) << c.name << "\n" << got;
        }
        const bool second = got.find("HTTP/1.1 ", 1) != std::string::npos;
        EXPECT_EQ(second, c.secondAnswered) << c.name << "\n" << got;
        if (c.secondAnswered) {
            EXPECT_NE(got.find("body{}\n"), std::string::npos) << c.name;
        }
    }
}

}  // namespace
}  // namespace wendle::testing
