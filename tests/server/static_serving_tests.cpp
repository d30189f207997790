// The static files over real loopback sockets: what the folder serves and keeps
// out of reach, kept-alive connections, byte ranges, redirects as a browser
// follows them, and a file that shrinks while it is sent.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "tests/server/server_process.h"
#include "tests/server/site_fixture.h"

namespace wendle::testing {
namespace {
namespace fs = std::filesystem;
namespace json = boost::json;

// Each case's raw request is sent to one server over loopback. The test checks the status, one
// header and the body, and checks that the secret file's text is nowhere in the raw reply.
TEST(StaticFiles, ServesTheFolderCarefully) {
    Site site;
    ServerProcess server(site.dir.path(), std::to_string(freePort()).c_str());
    // The Last-Modified value is taken from a real answer and sent back word for word in
    // If-Modified-Since, so the 304 case matches to the second.
    const std::string lastModified = rawHttp(server.port(), get("/style.css")).headers["last-modified"];
    // Without a date, the "not modified since" case would send an empty header and test nothing.
    ASSERT_FALSE(lastModified.empty());
    struct Case {
        const char* name;
        std::string request;
        int status;
        // An empty header name skips the header check in the loop.
        std::string header, value;  // a header to check (lower-case name), if any
        // With nullopt the body is not checked; an empty string asserts an empty body, as for HEAD
        // and 304.
        std::optional<std::string> body;
    };
    const Case cases[] = {
        {"root serves index.html", get("/"), 200, "content-type", "text/html; charset=utf-8", "<h1>root</h1>\n"},
        {"css by extension", get("/style.css"), 200, "content-type", "text/css; charset=utf-8", "body{}\n"},
        {"folder without slash redirects", get("/sub"), 301, "location", "sub/", std::nullopt},
        {"folder with slash serves its index", get("/sub/"), 200, "", "", "<p>sub</p>\n"},
        {"index.html redirects to its folder", get("/sub/index.html"), 301, "location", "./", std::nullopt},
        {"folder without index is not listed", get("/empty/"), 404, "", "", "404 page not found\n"},
        {"missing file", get("/nothing.html"), 404, "content-type", "text/plain; charset=utf-8", "404 page not found\n"},
        {"/ws/ is a static path", get("/ws/"), 404, "", "", "404 page not found\n"},
        {"HEAD has the length, no body", "HEAD /style.css HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 200,
         "content-length", "7", ""},
        {"POST is refused", "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", 405, "allow",
         "GET, HEAD", std::nullopt},
        {"not modified since", get("/style.css", "If-Modified-Since: " + lastModified + "\r\n"), 304, "", "", ""},
        {"modified since an older date", get("/style.css", "If-Modified-Since: Mon, 01 Jan 2001 00:00:00 GMT\r\n"), 200,
         "", "", "body{}\n"},
        {"a byte range", get("/data.bin", "Range: bytes=2-4\r\n"), 206, "content-range", "bytes 2-4/10", "234"},
        {"an open range", get("/data.bin", "Range: bytes=7-\r\n"), 206, "content-range", "bytes 7-9/10", "789"},
        {"a suffix range", get("/data.bin", "Range: bytes=-2\r\n"), 206, "content-range", "bytes 8-9/10", "89"},
        {"a range past the end", get("/data.bin", "Range: bytes=10-20\r\n"), 416, "content-range", "bytes */10",
         std::nullopt},
        {"several ranges get the whole file", get("/data.bin", "Range: bytes=0-1,4-5\r\n"), 200, "", "", "0123456789"},
        {"symlink inside the folder", get("/link-in"), 200, "", "", "body{}\n"},
        // Traversal attempts: never the secret.
        {"dot-dot", get("/../secret.txt"), 404, "", "", std::nullopt},
        {"encoded dot-dot", get("/%2e%2e/secret.txt"), 404, "", "", std::nullopt},
        {"encoded slashes", get("/sub/..%2f..%2fsecret.txt"), 404, "", "", std::nullopt},
        {"backslashes", get("/..\\secret.txt"), 404, "", "", std::nullopt},
        {"encoded backslashes", get("/%5c..%5csecret.txt"), 404, "", "", std::nullopt},
        {"NUL byte", get("/style.css%00.html"), 400, "", "", std::nullopt},
        {"bad escape", get("/%zz"), 400, "", "", std::nullopt},
        {"symlinked folder leading out", get("/link-out/secret.txt"), 404, "", "", std::nullopt},
        {"symlinked file leading out", get("/link-file"), 404, "", "", std::nullopt},
        {"absolute path in the target", get("//etc/passwd"), 404, "", "", std::nullopt},
    };
    for (const Case& c : cases) {
        HttpResponse r = rawHttp(server.port(), c.request);
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.raw;
        if (!c.header.empty()) {
            EXPECT_EQ(r.headers[c.header], c.value) << c.name;
        }
        if (c.body) {
            EXPECT_EQ(r.body, *c.body) << c.name;
        }
        // The secret's text is looked for in every answer, headers included, not only in the
        // traversal cases.
        EXPECT_EQ(r.raw.find("TOP-SECRET"), std::string::npos) << c.name;
    }
}

// Where a system-call filter answers openat2 with EPERM, as those of older container
// runtimes do for calls they do not know, the folder is served all the same, and
// what leads out of it stays out of reach.
TEST(StaticFiles, ServesTheFolderWhereAFilterRefusesOpenat2) {
    Site site;
    Launch launch;
    // Every openat2 the server makes fails with EPERM, so these answers come from whatever the
    // server does without that call.
    launch.failingCalls = {{SYS_openat2, EPERM}};
    ServerProcess server(site.dir.path(), std::to_string(freePort()).c_str(), true, launch);
    struct Case {
        const char* target;
        int status;
        const char* body;  // null: not checked
    };
    // The cases repeat the first test's files, links and escapes that lead out, now served without
    // openat2.
    const Case cases[] = {
        {"/style.css", 200, "body{}\n"},
        {"/sub/", 200, "<p>sub</p>\n"},
        {"/sub/a.txt", 200, "a\n"},
        {"/link-in", 200, "body{}\n"},
        {"/nothing.html", 404, "404 page not found\n"},
        {"/link-out/secret.txt", 404, nullptr},
        {"/link-file", 404, nullptr},
        {"/%2e%2e/secret.txt", 404, nullptr},
    };
    for (const Case& c : cases) {
        HttpResponse r = rawHttp(server.port(), get(c.target));
        EXPECT_EQ(r.status, c.status) << c.target << "\n" << r.raw;
        if (c.body) {
            EXPECT_EQ(r.body, c.body) << c.target;
        }
        // A 404 body is not enough on its own here; the secret must appear nowhere in the reply.
        EXPECT_EQ(r.raw.find("TOP-SECRET"), std::string::npos) << c.target;
    }
}

TEST(StaticFiles, KeepAliveServesSeveralRequestsOnOneConnection) {
    Site site;
    ServerProcess server(site.dir.path(), std::to_string(freePort()).c_str());
    // The first request has no Connection header, so the connection stays open and the second
    // request, written in the same write, is read from it too.
    std::string two = "GET /style.css HTTP/1.1\r\nHost: x\r\n\r\n" + get("/data.bin");
    HttpResponse r = rawHttp(server.port(), two);
    // The status is the first answer's; both bodies are looked for in the whole raw stream.
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.raw.find("body{}\n"), std::string::npos);
    EXPECT_NE(r.raw.find("0123456789"), std::string::npos);
}

// Every answer to a range is exactly as long as it says, so that the next answer on
// the connection is the next request's own: a file whose bytes read as a response
// never poses as one. Each request is followed on its connection by a second one.
TEST(StaticFiles, RangedAnswersAreExactlyTheirLength) {
    Site site;
    // The file starts with "HH" so that from byte 2 on it reads as a response line. Bytes 2-5 are
    // "HTTP", and byte 43 is the final "l".
    const std::string inner = "HHHTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nevil";  // 44 bytes
    writeFile(site.dir.path() / "static" / "resp.txt", inner);
    writeFile(site.dir.path() / "static" / "empty.txt", "");
    ServerProcess server(site.dir.path(), std::to_string(freePort()).c_str());
    // This date is the one the If-Range case repeats, so that range still applies.
    const std::string lastModified = rawHttp(server.port(), get("/resp.txt")).headers["last-modified"];
    struct Case {
        const char* name;
        std::string target, headers;
        int status;
        std::string contentRange, body;
    };
    const std::string unsatisfiable = "416 requested range not satisfiable\n";
    // Ranges are clamped to the file: 0-1000 and the suffix -100 both become 0-43 of 44. 44-
    // starts at the size, so it is 416. An If-Range date that does not match turns the range into
    // a 200 with the whole file.
    const Case cases[] = {
        {"the first byte", "/resp.txt", "Range: bytes=0-0\r\n", 206, "bytes 0-0/44", "H"},
        {"the first two bytes", "/resp.txt", "Range: bytes=0-1\r\n", 206, "bytes 0-1/44", "HH"},
        {"from the first byte on", "/resp.txt", "Range: bytes=0-\r\n", 206, "bytes 0-43/44", inner},
        {"the whole file by its bounds", "/resp.txt", "Range: bytes=0-43\r\n", 206, "bytes 0-43/44", inner},
        {"from the first byte past the end", "/resp.txt", "Range: bytes=0-1000\r\n", 206, "bytes 0-43/44", inner},
        {"the last byte as a suffix", "/resp.txt", "Range: bytes=-1\r\n", 206, "bytes 43-43/44", "l"},
        {"the last byte by its place", "/resp.txt", "Range: bytes=43-43\r\n", 206, "bytes 43-43/44", "l"},
        {"bytes inside", "/resp.txt", "Range: bytes=2-5\r\n", 206, "bytes 2-5/44", "HTTP"},
        {"a suffix longer than the file", "/resp.txt", "Range: bytes=-100\r\n", 206, "bytes 0-43/44", inner},
        {"several ranges get the whole file", "/resp.txt", "Range: bytes=0-1,4-5\r\n", 200, "", inner},
        {"a range that no longer applies", "/resp.txt",
         "Range: bytes=0-1\r\nIf-Range: Mon, 01 Jan 2001 00:00:00 GMT\r\n", 200, "", inner},
        {"a range that still applies", "/resp.txt", "Range: bytes=0-1\r\nIf-Range: " + lastModified + "\r\n", 206,
         "bytes 0-1/44", "HH"},
        {"no range", "/resp.txt", "", 200, "", inner},
        {"a range on an empty file", "/empty.txt", "Range: bytes=0-\r\n", 416, "bytes */0", unsatisfiable},
        {"a suffix on an empty file", "/empty.txt", "Range: bytes=-1\r\n", 416, "bytes */0", unsatisfiable},
        {"an empty file without a range", "/empty.txt", "", 200, "", ""},
        {"a range past the end", "/resp.txt", "Range: bytes=44-\r\n", 416, "bytes */44", unsatisfiable},
    };
    for (const Case& c : cases) {
        int fd = connectLoopback(server.port());
        ASSERT_GE(fd, 0);
        // Each request is followed on the same connection by a GET for /sub/a.txt, whose answer
        // must come second.
        const std::string sent = "GET " + c.target + " HTTP/1.1\r\nHost: x\r\n" + c.headers + "\r\n" + get("/sub/a.txt");
        ASSERT_EQ(::write(fd, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
        std::string got;
        // The server must close within 10 seconds; everything it sent up to then is collected in
        // got.
        EXPECT_TRUE(closedWithin(fd, std::chrono::seconds(10), &got)) << c.name;
        ::close(fd);
        // Answers are split by their stated lengths. An answer longer than it says would leave its
        // extra bytes, here a response line, as a third answer or as rest.
        ResponseStream answers = splitResponses(got);
        ASSERT_EQ(answers.responses.size(), 2u) << c.name << "\n" << got;
        EXPECT_EQ(answers.rest, "") << c.name << ": nothing after the second answer";
        const HttpResponse& first = answers.responses[0];
        EXPECT_EQ(first.status, c.status) << c.name;
        // A missing Content-Range compares as an empty string, which is what the 200 and no-range
        // cases expect.
        EXPECT_EQ(first.headers.count("content-range") ? first.headers.at("content-range") : "", c.contentRange)
            << c.name;
        EXPECT_EQ(first.body, c.body) << c.name;
        const HttpResponse& second = answers.responses[1];
        EXPECT_EQ(second.status, 200) << c.name;
        // A body of "a\n" proves the second answer is the second request's own, not bytes left
        // over from the first file.
        EXPECT_EQ(second.body, "a\n") << c.name << ": the second request's own answer";
    }
}

// Every redirect, followed as a browser follows it, stays on this host and lands
// where the plain path leads; a path that reads as another host ("//name") only
// ever names a path here.
TEST(StaticFiles, RedirectsStayOnThisHost) {
    Site site;
    ServerProcess server(site.dir.path(), std::to_string(freePort()).c_str());
    struct Case {
        const char* name;
        std::string target;
        int status;
        std::optional<std::string> location;  // and then where a client lands, and what it gets there
        std::string landedPath;
        int landedStatus;
    };
    // A relative Location resolves against the requested path. For "/sub/a.txt//", each ".." drops
    // one segment, "" and then "a.txt", so "../../a.txt" lands on /sub/a.txt. Since every Location
    // is relative, "//evil.example/index.html" lands on the path "//evil.example/" on this host,
    // which gives 404.
    const Case cases[] = {
        {"the root's index.html", "/index.html", 301, "./", "/", 200},
        {"a folder without its slash", "/sub", 301, "sub/", "/sub/", 200},
        {"a folder's index.html", "/sub/index.html", 301, "./", "/sub/", 200},
        {"a file with a slash", "/sub/a.txt/", 301, "../a.txt", "/sub/a.txt", 200},
        {"a file with two slashes", "/sub/a.txt//", 301, "../../a.txt", "/sub/a.txt", 200},
        {"a file with an encoded slash", "/sub/a.txt%2F", 301, "a.txt", "/sub/a.txt", 200},
        // An escaped "." is a "." segment to a client, as it resolves.
        {"a file with a dot folder", "/sub/a.txt/./", 301, "../a.txt", "/sub/a.txt", 200},
        {"a file with an escaped dot folder", "/sub/a.txt/%2e/", 301, "../a.txt", "/sub/a.txt", 200},
        {"a file with an escaped capital dot", "/sub/a.txt/%2E/", 301, "../a.txt", "/sub/a.txt", 200},
        {"a file with two escaped dots", "/sub/a.txt/%2e/%2e/", 301, "../a.txt", "/sub/a.txt", 200},
        {"an escaped dot between", "/sub/%2e/a.txt/", 301, "../a.txt", "/sub/a.txt", 200},
        {"a dot and an escaped slash", "/sub/a.txt/%2e%2F", 301, "../a.txt", "/sub/a.txt", 200},
        {"the query goes along", "/sub?x=1", 301, "sub/?x=1", "/sub/?x=1", 200},
        {"a folder written like a host", "//sub", 301, "sub/", "//sub/", 200},
        {"index.html behind a host", "//evil.example/index.html", 301, "./", "//evil.example/", 404},
        {"a folder behind a host", "//evil.example/", 404, std::nullopt, "", 0},
        {"a backslash before a host", "/\\evil.example/index.html", 404, std::nullopt, "", 0},
        {"encoded slashes before a host", "/%2F%2Fevil.example/index.html", 301, "./", "/%2F%2Fevil.example/", 404},
        {"markup in the path", "/\"><script>alert(1)</script>/index.html", 301, "./",
         "/%22%3E%3Cscript%3Ealert(1)%3C/script%3E/", 404},
        {"markup in a folder's name", "/q\"<>&'", 301, "q%22%3C%3E&'/", "/q%22%3C%3E&'/", 200},
    };
    json::array targets;
    for (const Case& c : cases) targets.emplace_back(c.target);
    // The client gets the port and the targets as a JSON array, and gives back one object per
    // target with its status, body, location and landing.
    json::array results = runClient("follow.mjs", {std::to_string(server.port()), json::serialize(targets)}).as_array();
    // Results are matched to cases by position, so their count must equal the number of cases.
    ASSERT_EQ(results.size(), std::size(cases)) << json::serialize(results);
    // Every landing must be on this host and port, never on a host named in the path.
    const std::string self = "127.0.0.1:" + std::to_string(server.port());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const json::object& r = results[i].as_object();
        EXPECT_EQ(r.at("status").as_int64(), c.status) << c.name << " " << json::serialize(r);
        const std::string body(r.at("body").as_string());
        // A script tag in the path must never appear raw in a body, whether the answer is a
        // redirect or a 404.
        EXPECT_EQ(body.find("<script>"), std::string::npos) << c.name;
        if (!c.location) {
            // A case without a Location expects no redirect at all: the location is null.
            EXPECT_TRUE(r.at("location").is_null()) << c.name;
            continue;
        }
        auto text = [&](const char* key) { return json::value_to<std::string>(r.at(key)); };
        EXPECT_EQ(text("location"), *c.location) << c.name;
        EXPECT_EQ(text("landedHost"), self) << c.name;
        EXPECT_EQ(text("landedPath"), c.landedPath) << c.name;
        EXPECT_EQ(r.at("landedStatus").as_int64(), c.landedStatus) << c.name;
    }
    // The body's link is the Location, escaped for HTML.
    EXPECT_EQ(std::string(results.back().at("body").as_string()),
              "<a href=\"q%22%3C%3E&amp;&#39;/\">Moved Permanently</a>.\n");
}

// A file that shrinks while it is sent must not end as a whole-looking answer: the
// connection closes short of the length announced (and the request after it is not
// answered), and the log names the file. The client's small receive buffer holds the
// server up well before the new end of the file.
TEST(StaticFiles, AFileThatShrinksWhileSentEndsTheConnection) {
    Site site;
    ServerProcess server(site.dir.path(), std::to_string(freePort()).c_str());
    struct Case {
        const char* name;
        std::string headers;
    };
    const Case cases[] = {{"the whole file", ""},
                          {"a range from the first byte", "Range: bytes=0-\r\n"},
                          {"a range from further on", "Range: bytes=1000-\r\n"}};
    for (const Case& c : cases) {
        // The file is written again for each case, since the previous case shrank it.
        writeBigFile(site);
        // The second argument, 32 KiB, is the small receive buffer that holds the server up, so
        // the shrink lands while the answer is still being sent.
        int fd = connectLoopback(server.port(), 32 * 1024);
        ASSERT_GE(fd, 0);
        const std::string sent = "GET /big.bin HTTP/1.1\r\nHost: x\r\n" + c.headers + "\r\n" + get("/style.css");
        ASSERT_EQ(::write(fd, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
        pollfd p{fd, POLLIN, 0};
        // The shrink waits until the answer has begun, so the file is cut during the send, not
        // before it.
        ASSERT_GT(::poll(&p, 1, 10'000), 0) << c.name << ": the answer begins";
        // The file is cut to 300 KiB.
        fs::resize_file(site.dir.path() / "static" / "big.bin", 300 * 1024);
        std::string got;
        EXPECT_TRUE(closedWithin(fd, std::chrono::seconds(10), &got)) << c.name;
        ::close(fd);
        // Not even the first answer may parse as whole.
        EXPECT_TRUE(splitResponses(got).responses.empty()) << c.name << ": no whole answer";
        HttpResponse cut = parseResponse(got);
        ASSERT_TRUE(cut.headers.count("content-length")) << c.name;
        // The body falls short of the Content-Length that was announced, which shows the server
        // did not pad the answer or announce a new length.
        EXPECT_LT(cut.body.size(), std::stoul(cut.headers["content-length"])) << c.name;
        // The request sent after the cut answer gets no reply, because the connection closes.
        EXPECT_EQ(got.find("body{}"), std::string::npos) << c.name << ": the next request is not answered";
    }
    // The log line names /big.bin and says the connection was closed.
    EXPECT_TRUE(server.waitForLog([](const std::string& l) {
        return l == "http: /big.bin came up short (the file shrank while it was sent); connection closed";
    }));
}

}  // namespace
}  // namespace wendle::testing
