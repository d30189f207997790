// Answers to HEAD over real sockets: whatever the answer and whichever part of the
// server writes it, it has no body, so that on a kept-alive connection the next
// answer is read as its own; and every answer names this server, not a library.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <set>
#include <string>

#include "tests/server/server_process.h"
#include "tests/server/site_fixture.h"

namespace wendle::testing {
namespace {
namespace fs = std::filesystem;

const std::string FOLLOWING_GET = "GET /style.css HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";

struct HeadAnswer {
    HttpResponse head;  // its header; its body, if any, lies in `rest`
    std::string rest;   // everything after the HEAD answer's header, until the server closed
};

// Sends `headRequest` and a GET for /style.css in one write and reads until the
// server closes the connection.
HeadAnswer headThenGet(int port, const std::string& headRequest) {
    HeadAnswer out;
    int fd = connectLoopback(port);
    if (fd < 0) return out;
    const std::string both = headRequest + FOLLOWING_GET;
    std::string got;
    if (::write(fd, both.data(), both.size()) == static_cast<ssize_t>(both.size()))
        closedWithin(fd, std::chrono::seconds(10), &got);
    ::close(fd);
    const size_t headEnd = got.find("\r\n\r\n");
    if (headEnd == std::string::npos) return out;
    out.head = parseResponse(got.substr(0, headEnd + 4));
    out.rest = got.substr(headEnd + 4);
    return out;
}

std::string head(const std::string& target, const std::string& extra = "") {
    return "HEAD " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
}

const std::string UPGRADE =
    "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
    "Sec-WebSocket-Version: 13\r\n";

// The answer to the GET that followed a HEAD answer that kept the connection: its
// own, from its status line on, and nothing after it.
void expectOwnAnswer(const std::string& rest, const std::string& name) {
    ResponseStream stream = splitResponses(rest);
    ASSERT_EQ(stream.responses.size(), 1u) << name << ": the GET's answer starts where the HEAD's header ends\n"
                                           << rest;
    EXPECT_EQ(stream.responses[0].status, 200) << name;
    EXPECT_EQ(stream.responses[0].body, "body{}\n") << name;
    EXPECT_EQ(stream.rest, "") << name;
}

TEST(HeadAnswers, NoAnswerToHeadCarriesABody) {
    Site site;
    ServerProcess server(site.dir.path(), std::to_string(freePort()).c_str());
    const std::string lastModified = rawHttp(server.port(), get("/style.css")).headers["last-modified"];
    ASSERT_FALSE(lastModified.empty());
    const std::string self = "127.0.0.1:" + std::to_string(server.port());
    struct Case {
        const char* name;
        std::string request;
        int status;
        const char* length;  // Content-Length, as GET would get it; null: none
        bool keptAlive;
    };
    const Case cases[] = {
        {"a file", head("/style.css"), 200, "7", true},
        {"a byte range", head("/data.bin", "Range: bytes=2-4\r\n"), 206, "3", true},
        {"not modified", head("/style.css", "If-Modified-Since: " + lastModified + "\r\n"), 304, nullptr, true},
        {"not found", head("/nope.txt"), 404, "19", true},
        {"a folder without its slash", head("/sub"), 301, "38", true},
        {"a bad escape", head("/%zz"), 400, "16", true},
        {"a range past the end", head("/data.bin", "Range: bytes=10-20\r\n"), 416, "36", true},
        {"no Host", "HEAD /style.css HTTP/1.1\r\n\r\n", 400, "16", false},
        {"an unsupported coding", head("/", "Transfer-Encoding: gzip, chunked\r\n") + "0\r\n\r\n", 501, "20", false},
        {"/ws without an upgrade", head("/ws"), 400, nullptr, false},
        {"/ws with an upgrade", head("/ws", UPGRADE), 400, nullptr, false},
        {"/ws from another origin", head("/ws", UPGRADE + "Origin: http://evil.example\r\n"), 403, "10", false},
    };
    for (const Case& c : cases) {
        HeadAnswer a = headThenGet(server.port(), c.request);
        EXPECT_EQ(a.head.status, c.status) << c.name << "\n" << a.head.raw << a.rest;
        EXPECT_EQ(a.head.headers["server"], "wendle-server") << c.name;
        if (c.length) {
            EXPECT_EQ(a.head.headers["content-length"], c.length) << c.name;
        }
        if (c.keptAlive) {
            expectOwnAnswer(a.rest, c.name);
        } else {
            EXPECT_EQ(a.head.headers["connection"], "close") << c.name;
            EXPECT_EQ(a.rest, "") << c.name << ": nothing after the header";
        }
    }
    // The refusals on the WebSocket path are the handshake's own, which otherwise says its length.
    HttpResponse plain = rawHttp(server.port(), get("/ws"));
    EXPECT_EQ(plain.status, 400);
    EXPECT_EQ(plain.headers["server"], "wendle-server");
    EXPECT_EQ(plain.headers["content-length"], std::to_string(plain.body.size()));
    EXPECT_FALSE(plain.body.empty());
}

// The lowest descriptor numbers free in process `pid`, the first `n` of them.
std::vector<int> freeDescriptors(pid_t pid, size_t n) {
    std::set<int> used;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        used.insert(std::stoi(entry.path().filename().string()));
    std::vector<int> out;
    for (int fd = 0; out.size() < n && fd < INT_MAX; ++fd)
        if (!used.count(fd)) out.push_back(fd);
    return out;
}

// The 503 for want of descriptors: the server may open one more descriptor, which
// the connection takes, so that the file cannot be opened.
TEST(HeadAnswers, TheAnswerForWantOfDescriptorsToHeadHasNoBody) {
#ifdef WENDLE_SANITIZED
    GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
    Site site;
    ServerProcess server(site.dir.path(), std::to_string(freePort()).c_str());
    server.descriptorsAtRest();
    const std::vector<int> free = freeDescriptors(server.pid(), 2);
    // The connection gets the first free number; the file would get the second.
    const rlimit limit{static_cast<rlim_t>(free[1]), static_cast<rlim_t>(free[1])};
    ASSERT_EQ(::prlimit(server.pid(), RLIMIT_NOFILE, &limit, nullptr), 0);
    HeadAnswer a = headThenGet(server.port(), head("/style.css"));
    EXPECT_EQ(a.head.status, 503) << a.head.raw << a.rest;
    EXPECT_EQ(a.head.headers["content-length"], "24");
    EXPECT_EQ(a.head.headers["connection"], "close");
    EXPECT_EQ(a.rest, "") << "nothing after the header";
}

}  // namespace
}  // namespace wendle::testing
