// The server over real loopback sockets: raw HTTP requests for the static files,
// and Node's ws client for the WebSocket players.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <map>
#include <thread>

#include "tests/server/server_process.h"

namespace wendle::testing {
namespace {
namespace fs = std::filesystem;
namespace json = boost::json;

void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A work folder with a small static tree and, beside it, a secret that must stay out of reach.
struct Site {
    TempDir dir;
    Site() {
        const fs::path s = dir.path() / "static";
        writeFile(s / "index.html", "<h1>root</h1>\n");
        writeFile(s / "style.css", "body{}\n");
        writeFile(s / "data.bin", "0123456789");
        writeFile(s / "sub" / "index.html", "<p>sub</p>\n");
        writeFile(s / "sub" / "a.txt", "a\n");
        writeFile(s / "q\"<>&'" / "index.html", "<p>q</p>\n");
        fs::create_directories(s / "empty");
        writeFile(dir.path() / "secret.txt", "TOP-SECRET\n");
        writeFile(dir.path() / "outside" / "secret.txt", "TOP-SECRET\n");
        fs::create_symlink(dir.path() / "outside", s / "link-out");
        fs::create_symlink(dir.path() / "secret.txt", s / "link-file");
        fs::create_symlink("style.css", s / "link-in");
    }
};

std::string get(const std::string& target, const std::string& extra = "") {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extra + "\r\n";
}

// Waits until the peer closes `fd`, at most until `deadline` (looking at least
// once); what it sent before is appended to `got`.
bool closedBy(int fd, std::chrono::steady_clock::time_point deadline, std::string* got = nullptr) {
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(std::max<int64_t>(left.count(), 0))) <= 0) return false;
        char buf[4096];
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return true;
        if (got) got->append(buf, static_cast<size_t>(n));
    }
}

bool closedWithin(int fd, std::chrono::milliseconds timeout, std::string* got = nullptr) {
    return closedBy(fd, std::chrono::steady_clock::now() + timeout, got);
}

TEST(StaticFiles, ServesTheFolderCarefully) {
    Site site;
    ServerProcess server(site.dir.path(), std::to_string(freePort()).c_str());
    const std::string lastModified = rawHttp(server.port(), get("/style.css")).headers["last-modified"];
    ASSERT_FALSE(lastModified.empty());
    struct Case {
        const char* name;
        std::string request;
        int status;
        std::string header, value;  // a header to check (lower-case name), if any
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
        EXPECT_EQ(r.raw.find("TOP-SECRET"), std::string::npos) << c.name;
    }
}

TEST(StaticFiles, KeepAliveServesSeveralRequestsOnOneConnection) {
    Site site;
    ServerProcess server(site.dir.path(), std::to_string(freePort()).c_str());
    std::string two = "GET /style.css HTTP/1.1\r\nHost: x\r\n\r\n" + get("/data.bin");
    HttpResponse r = rawHttp(server.port(), two);
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.raw.find("body{}\n"), std::string::npos);
    EXPECT_NE(r.raw.find("0123456789"), std::string::npos);
}

// Every answer to a range is exactly as long as it says, so that the next answer on
// the connection is the next request's own: a file whose bytes read as a response
// never poses as one. Each request is followed on its connection by a second one.
TEST(StaticFiles, RangedAnswersAreExactlyTheirLength) {
    Site site;
    const std::string inner = "HHHTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nevil";  // 44 bytes
    writeFile(site.dir.path() / "static" / "resp.txt", inner);
    writeFile(site.dir.path() / "static" / "empty.txt", "");
    ServerProcess server(site.dir.path(), std::to_string(freePort()).c_str());
    const std::string lastModified = rawHttp(server.port(), get("/resp.txt")).headers["last-modified"];
    struct Case {
        const char* name;
        std::string target, headers;
        int status;
        std::string contentRange, body;
    };
    const std::string unsatisfiable = "416 requested range not satisfiable\n";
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
        const std::string sent = "GET " + c.target + " HTTP/1.1\r\nHost: x\r\n" + c.headers + "\r\n" + get("/sub/a.txt");
        ASSERT_EQ(::write(fd, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
        std::string got;
        EXPECT_TRUE(closedWithin(fd, std::chrono::seconds(10), &got)) << c.name;
        ::close(fd);
        ResponseStream answers = splitResponses(got);
        ASSERT_EQ(answers.responses.size(), 2u) << c.name << "\n" << got;
        EXPECT_EQ(answers.rest, "") << c.name << ": nothing after the second answer";
        const HttpResponse& first = answers.responses[0];
        EXPECT_EQ(first.status, c.status) << c.name;
        EXPECT_EQ(first.headers.count("content-range") ? first.headers.at("content-range") : "", c.contentRange)
            << c.name;
        EXPECT_EQ(first.body, c.body) << c.name;
        const HttpResponse& second = answers.responses[1];
        EXPECT_EQ(second.status, 200) << c.name;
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
    json::array results = runClient("follow.mjs", {std::to_string(server.port()), json::serialize(targets)}).as_array();
    ASSERT_EQ(results.size(), std::size(cases)) << json::serialize(results);
    const std::string self = "127.0.0.1:" + std::to_string(server.port());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const json::object& r = results[i].as_object();
        EXPECT_EQ(r.at("status").as_int64(), c.status) << c.name << " " << json::serialize(r);
        const std::string body(r.at("body").as_string());
        EXPECT_EQ(body.find("<script>"), std::string::npos) << c.name;
        if (!c.location) {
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

TEST(StartUp, PortSettingAndListenFailure) {
    Site site;
    {
        // PORT unset: port 80. Another process may hold it here; then the listen
        // failure must be the one for port 80.
        ServerProcess server(site.dir.path(), nullptr, false);
        bool listening = false;
        for (int i = 0; i < 100 && !listening; ++i) {
            listening = rawHttp(80, get("/style.css")).body == "body{}\n";
            if (!listening && server.waitForLogPrefix("listen tcp :80: ", std::chrono::milliseconds(20))) break;
        }
        EXPECT_TRUE(listening || server.waitForLogPrefix("listen tcp :80: ", std::chrono::seconds(1)));
    }
    {
        // A port already taken: the error's text, status 1.
        int port = freePort();
        ServerProcess first(site.dir.path(), std::to_string(port).c_str());
        ServerProcess second(site.dir.path(), std::to_string(port).c_str(), false);
        EXPECT_EQ(second.waitExit(std::chrono::seconds(10)), 1);
        auto lines = second.logLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "listen tcp :" + std::to_string(port) + ": Address already in use");
    }
}

json::object probe(int port, json::object opt) {
    opt["port"] = port;
    return runClient("probe.mjs", {json::serialize(opt)}).as_object();
}

TEST(Players, StateMessageIsCompactJsonInWireOrder) {
    Site site;
    ServerProcess server(site.dir.path(), std::to_string(freePort()).c_str());
    json::object r = probe(server.port(), {{"watchMs", 10}});
    ASSERT_TRUE(r["first"].is_string()) << json::serialize(r);
    std::string raw(r["first"].as_string());
    EXPECT_FALSE(r["firstBinary"].as_bool()) << "a text message";
    ASSERT_EQ(raw.back(), '\n');
    json::value v = json::parse(raw);
    EXPECT_EQ(json::serialize(v) + "\n", raw) << "no white space, one line feed";

    auto keys = [](const json::object& o) {
        std::vector<std::string> k;
        for (const auto& kv : o) k.emplace_back(kv.key());
        return k;
    };
    const json::object& top = v.as_object();
    EXPECT_EQ(keys(top), (std::vector<std::string>{"playerId", "now", "room"}));
    const json::object& room = top.at("room").as_object();
    EXPECT_EQ(keys(room), (std::vector<std::string>{"id", "items", "size", "players", "maxPlayers", "isClosed"}));
    const json::object& player = room.at("players").as_array().at(0).as_object();
    EXPECT_EQ(keys(player), (std::vector<std::string>{"id", "roomId", "color", "speed", "updatedAt", "x", "y", "dx", "dy",
                                                      "tail", "gameOver"}));
    EXPECT_EQ(keys(player.at("tail").as_array().at(0).as_object()), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(player.at("id"), top.at("playerId"));
    EXPECT_EQ(player.at("roomId"), room.at("id"));
    EXPECT_EQ(room.at("size").as_int64(), 32);
    EXPECT_EQ(room.at("maxPlayers").as_int64(), 4);
    EXPECT_TRUE(server.waitForLog([&](const std::string& l) {
        return l == "Player connected " + std::string(top.at("playerId").as_string()) + "  " +
                        std::string(room.at("id").as_string());
    }));
}

TEST(Players, ForwardedForIsLoggedOnlyAsAListOfAddresses) {
    Site site;
    ServerProcess server(site.dir.path(), std::to_string(freePort()).c_str());
    struct Case {
        const char* name;
        const char* value;
        const char* logged;
    };
    const Case cases[] = {
        {"a proxy chain", "203.0.113.7, 10.0.0.1", "203.0.113.7, 10.0.0.1"},
        {"made-up fields", "203.0.113.7 Player disconnected 1 2", "127.0.0.1"},
        {"a name", "evil.example", "127.0.0.1"},
    };
    for (const Case& c : cases) {
        json::object r = probe(server.port(), {{"watchMs", 10}, {"headers", {{"X-Forwarded-For", c.value}}}});
        ASSERT_TRUE(r["first"].is_string()) << c.name << " " << json::serialize(r);
        json::value state = json::parse(std::string(r["first"].as_string()));
        const std::string id(state.at("playerId").as_string()), room(state.at("room").at("id").as_string());
        for (const char* event : {"Player connected ", "Player disconnected "}) {
            const std::string want = event + id + " " + c.logged + " " + room;
            EXPECT_TRUE(server.waitForLog([&](const std::string& l) { return l == want; })) << c.name << ": " << want;
        }
    }
}

TEST(Players, OriginCheck) {
    Site site;
    ServerProcess server(site.dir.path(), std::to_string(freePort()).c_str());
    const std::string self = "http://127.0.0.1:" + std::to_string(server.port());
    struct Case {
        const char* name;
        std::optional<std::string> origin;
        bool opened;
    };
    const Case cases[] = {
        {"no Origin", std::nullopt, true},
        {"the page's own host and port", self, true},
        {"another host", "http://evil.example:" + std::to_string(server.port()), false},
        {"another port", "http://127.0.0.1:1", false},
    };
    for (const Case& c : cases) {
        json::object opt{{"watchMs", 10}};
        if (c.origin) opt["origin"] = *c.origin;
        json::object r = probe(server.port(), opt);
        EXPECT_EQ(r["opened"].as_bool(), c.opened) << c.name;
        if (!c.opened) {
            EXPECT_EQ(r["status"].as_int64(), 403) << c.name;
        }
    }
    EXPECT_TRUE(server.waitForLog([](const std::string& l) { return l == "upgrade:websocket: request origin not allowed"; }));
}

TEST(Players, PlainRequestToWsIsAnHttpError) {
    Site site;
    ServerProcess server(site.dir.path(), std::to_string(freePort()).c_str());
    HttpResponse r = rawHttp(server.port(), get("/ws"));
    EXPECT_GE(r.status, 400);
    EXPECT_LT(r.status, 500);
    EXPECT_TRUE(server.waitForLogPrefix("upgrade:"));
}

// An absolute-form target's host stands in for Host, the origin check included.
TEST(Players, AbsoluteFormUpgradeIsCheckedAgainstItsOwnHost) {
    Site site;
    ServerProcess server(site.dir.path(), std::to_string(freePort()).c_str());
    const std::string self = "127.0.0.1:" + std::to_string(server.port());
    struct Case {
        const char* name;
        std::string target, host;
        int status;
    };
    const Case cases[] = {
        {"the page's own host in the target", "http://" + self + "/ws", "other.example", 101},
        {"another host in the target", "http://other.example/ws", self, 403},
    };
    for (const Case& c : cases) {
        int fd = connectLoopback(server.port());
        ASSERT_GE(fd, 0);
        const std::string request = "GET " + c.target + " HTTP/1.1\r\nHost: " + c.host +
                                    "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
                                    "Origin: http://" + self + "\r\n\r\n";
        ASSERT_EQ(::write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
        std::string got;
        while (got.find("\r\n\r\n") == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10'000) <= 0) break;
            char buf[4096];
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, static_cast<size_t>(n));
        }
        ::close(fd);
        EXPECT_EQ(got.substr(0, 12), "HTTP/1.1 " + std::to_string(c.status)) << c.name << "\n" << got;
    }
}

TEST(Players, DecodeRules) {
    Site site;
    ServerProcess server(site.dir.path(), std::to_string(freePort()).c_str());
    struct Case {
        const char* name;
        json::object opt;
        bool closed, turned;
    };
    const Case cases[] = {
        {"a turn as {direction: N}", {{"turn", true}}, false, true},
        {"key in another case", {{"turn", true}, {"turnTemplate", R"({"DIRECTION":@})"}}, false, true},
        {"only another key", {{"send", json::array{R"({"speed":9})"}}}, false, false},
        {"null", {{"send", json::array{"null"}}}, false, false},
        {"a message just under 64 KiB", {{"send", json::array{R"({"direction":0})"}}, {"padTo", 65000}}, false, false},
        {"direction as text", {{"send", json::array{R"({"direction":"3"})"}}}, true, false},
        {"a JSON array", {{"send", json::array{"[3]"}}}, true, false},
        {"a bare 3", {{"send", json::array{"3"}}}, true, false},
        {"a message over 64 KiB", {{"send", json::array{R"({"direction":0})"}}, {"padTo", 70000}}, true, false},
    };
    for (const Case& c : cases) {
        json::object opt = c.opt;
        opt["watchMs"] = 1500;
        json::object r = probe(server.port(), opt);
        EXPECT_TRUE(r["opened"].as_bool()) << c.name;
        EXPECT_EQ(r["closed"].as_bool(), c.closed) << c.name << " " << json::serialize(r);
        EXPECT_EQ(r["turned"].as_bool(), c.turned) << c.name;
    }
    for (const char* line : {"decode: \"direction\" is not a 64-bit integer", "decode: the message is not a JSON object"})
        EXPECT_TRUE(server.waitForLog([&](const std::string& l) { return l == line; })) << line;
    EXPECT_TRUE(server.waitForLogPrefix("read: "));
    EXPECT_TRUE(server.waitForLogPrefix("Player disconnected "));
}

TEST(Players, FivePlayersFillTwoRooms) {
    Site site;
    ServerProcess server(site.dir.path(), std::to_string(freePort()).c_str());
    json::object r = runClient("rooms.mjs", {std::to_string(server.port()), "5"}).as_object();
    const json::array& rooms = r["rooms"].as_array();
    ASSERT_EQ(rooms.size(), 5u) << json::serialize(r);
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(rooms[i], rooms[0]) << "player " << i;
    EXPECT_NE(rooms[4], rooms[0]);
}

TEST(Players, VanishedPlayerIsDroppedAfterItsWriteFails) {
    Site site;
    ServerProcess server(site.dir.path(), std::to_string(freePort()).c_str());
    json::object r = runClient("drop.mjs", {std::to_string(server.port())}).as_object();
    EXPECT_TRUE(r["sameRoom"].as_bool());
    EXPECT_TRUE(r["sawOver"].as_bool()) << "leaving marks the snake over";
    EXPECT_TRUE(r["sawDropped"].as_bool());
    EXPECT_TRUE(server.waitForLogPrefix("write: "));
}

TEST(Players, ClientThatStopsReadingIsDroppedWithoutStallingTheRoom) {
    Site site;
    ServerProcess server(site.dir.path(), std::to_string(freePort()).c_str());
    json::object r = runClient("stall.mjs", {std::to_string(server.port()), "40000"}).as_object();
    // The server gives the stalled client up (its queue is full) while the other
    // player's messages keep coming. Whether the drop is still seen on the wire
    // depends on the snakes living long enough, so the log is the evidence.
    EXPECT_TRUE(server.waitForLogPrefix("write: the client is too far behind")) << json::serialize(r);
    EXPECT_GT(r["floodMessages"].as_int64(), 100);
    EXPECT_LT(r["maxGapMs"].as_int64(), 5000) << "the room never stalled for long";
}

// The server built with its HTTP limits at 1 s for a request, 3 s between two and 2 s
// for a client to take some of an answer.
ServerProcess shortLimitsServer(const Site& site, int maxOpenFiles = 0) {
    return ServerProcess(site.dir.path(), std::to_string(freePort()).c_str(), true,
                         Launch{WENDLE_SHORT_LIMITS_SERVER_PATH, maxOpenFiles});
}

TEST(HttpLimits, SlowRequestsAndIdleConnectionsAreClosedPlayersAreNot) {
    Site site;
    ServerProcess server = shortLimitsServer(site);
    auto player = std::async(std::launch::async, [&] { return probe(server.port(), {{"watchMs", 5000}}); });

    int slow = connectLoopback(server.port());
    const std::string part = "GET /style.css HTTP/1.1\r\nHost: x\r\n";
    ASSERT_EQ(::write(slow, part.data(), part.size()), static_cast<ssize_t>(part.size()));
    int idle = connectLoopback(server.port());
    const std::string whole = part + "\r\n";
    ASSERT_EQ(::write(idle, whole.data(), whole.size()), static_cast<ssize_t>(whole.size()));
    std::string answer;
    while (answer.find("body{}\n") == std::string::npos) {
        pollfd p{idle, POLLIN, 0};
        ASSERT_GT(::poll(&p, 1, 10'000), 0) << "the keep-alive request is answered";
        char buf[4096];
        ssize_t n = ::read(idle, buf, sizeof buf);
        ASSERT_GT(n, 0);
        answer.append(buf, static_cast<size_t>(n));
    }
    const auto answered = std::chrono::steady_clock::now();

    std::string sentToSlow;
    EXPECT_TRUE(closedWithin(slow, std::chrono::seconds(10), &sentToSlow)) << "an unfinished request header";
    EXPECT_EQ(sentToSlow, "") << "closed without an answer";
    EXPECT_FALSE(closedBy(idle, answered + std::chrono::seconds(2)))
        << "idle between requests: the request limit does not apply";
    EXPECT_TRUE(closedWithin(idle, std::chrono::seconds(10))) << "idle for longer than the idle limit";
    ::close(slow);
    ::close(idle);

    json::object r = player.get();
    EXPECT_TRUE(r["opened"].as_bool());
    EXPECT_FALSE(r["closed"].as_bool()) << "a player who sends nothing keeps its connection";
    EXPECT_GE(r["messages"].as_int64(), 3) << json::serialize(r);
}

// A file large enough that no socket buffer holds it.
void writeBigFile(const Site& site) {
    std::string bytes(1 << 20, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    writeFile(site.dir.path() / "static" / "big.bin", bytes);
}

// A connection that has sent `bytes` and reads nothing yet; -1 when that failed.
int connectAndSend(int port, const std::string& bytes) {
    int fd = connectLoopback(port);
    if (fd >= 0 && ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A client that asks for the big file five times over one connection and never
// reads a byte of the answers.
int stalledReader(int port) {
    std::string requests;
    for (int i = 0; i < 5; ++i) requests += "GET /big.bin HTTP/1.1\r\nHost: x\r\n\r\n";
    return connectAndSend(port, requests);
}

// A client that connects and sends nothing.
int idleConnection(int port) { return connectLoopback(port); }

// A client that asks for a small file and keeps its connection.
int keptAliveRequest(int port) { return connectAndSend(port, "GET /style.css HTTP/1.1\r\nHost: x\r\n\r\n"); }

bool descriptorsBack(const ServerProcess& server, size_t before, std::chrono::seconds timeout) {
    return waitFor([&] { return server.openDescriptors() <= before; }, timeout);
}

bool hasLogPrefix(const ServerProcess& server, const std::string& prefix) {
    for (const auto& line : server.logLines())
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

// Reads what has come on `pending` connections (each an answer in the making) for up
// to `timeout`, returning once one of them holds a whole answer: those are taken out
// and returned with their descriptors.
std::vector<std::pair<int, HttpResponse>> takeAnswers(std::map<int, std::string>& pending,
                                                      std::chrono::milliseconds timeout) {
    std::vector<std::pair<int, HttpResponse>> answers;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (answers.empty() && !pending.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        std::vector<pollfd> polled;
        for (const auto& [fd, got] : pending) polled.push_back(pollfd{fd, POLLIN, 0});
        if (::poll(polled.data(), polled.size(), static_cast<int>(left.count())) <= 0) break;
        for (const pollfd& p : polled) {
            if (!p.revents) continue;
            char buf[4096];
            ssize_t n = ::read(p.fd, buf, sizeof buf);
            std::string& got = pending[p.fd];
            if (n > 0) got.append(buf, static_cast<size_t>(n));
            ResponseStream stream = splitResponses(got);
            if (!stream.responses.empty() || n <= 0) {
                answers.emplace_back(p.fd, stream.responses.empty() ? HttpResponse{} : stream.responses.front());
                pending.erase(p.fd);
            }
        }
    }
    return answers;
}

// Connections that hold descriptors, more than the server has: ones that never send a
// whole request, readers that stop (each holds a socket and a file while the server
// writes to it), and kept-alive ones that asked for a file. They are opened one after
// another, each once the server has taken the one before, until the server runs out
// of descriptors, however soon a busy machine lets the limits close the first ones.
// A 503 for want of descriptors ends its connection at once, so that it does not hold
// one more. A player still gets in, and every descriptor comes back.
TEST(HttpLimits, ConnectionsThatHoldDescriptorsCannotLockPlayersOut) {
#ifdef WENDLE_SANITIZED
    // UBSan's type check opens a pipe to look at memory; with no descriptor left
    // it takes a sound object for a broken one and ends the server.
    GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
    struct Case {
        const char* name;
        int (*open)(int port);
        bool answered;  // each connection reads its answer: 200, or a 503 once descriptors run out
    };
    const Case cases[] = {{"idle connections", idleConnection, false},
                          {"readers that stop", stalledReader, false},
                          {"kept-alive requests", keptAliveRequest, true}};
    const std::string acceptError = "http: Accept error: Too many open files; retrying in ";
    for (const Case& c : cases) {
        Site site;
        writeBigFile(site);
        ServerProcess server = shortLimitsServer(site, 64);
        const size_t before = server.descriptorsAtRest();

        std::vector<int> held;
        std::map<int, std::string> pending;  // answers still to come
        int unavailable = 0;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (c.answered ? unavailable == 0 : !hasLogPrefix(server, acceptError)) {
            ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << c.name << ": the descriptors never ran out";
            const size_t open = server.openDescriptors();
            int fd = c.open(server.port());
            ASSERT_GE(fd, 0) << c.name;
            if (!c.answered) {
                held.push_back(fd);
                waitFor([&] { return server.openDescriptors() > open; }, std::chrono::milliseconds(500));
                continue;
            }
            pending[fd];
            for (auto& [answered, r] : takeAnswers(pending, std::chrono::seconds(1))) {
                if (r.status != 503) {
                    EXPECT_EQ(r.status, 200) << c.name << "\n" << r.raw;
                    held.push_back(answered);
                    continue;
                }
                ++unavailable;
                EXPECT_EQ(r.headers["connection"], "close") << c.name << "\n" << r.raw;
                EXPECT_EQ(r.headers["retry-after"], "1") << c.name;
                EXPECT_EQ(r.body, "503 service unavailable\n") << c.name;
                // Kept, it would stay until the idle limit (3 s).
                EXPECT_TRUE(closedWithin(answered, std::chrono::seconds(1))) << c.name << ": the 503 ends its connection";
                ::close(answered);
            }
        }
        for (const auto& [fd, got] : pending) held.push_back(fd);
        const auto exhausted = std::chrono::steady_clock::now();

        // The player waits behind the others and gets in once a limit closes them.
        json::object r = runClient("rooms.mjs", {std::to_string(server.port()), "1"}).as_object();
        ASSERT_EQ(r["players"].as_array().size(), 1u) << c.name << ": a player still gets in: " << json::serialize(r);
        // Counted before reading: a reader that reads again is no longer stalled.
        EXPECT_TRUE(descriptorsBack(server, before, std::chrono::seconds(20)))
            << c.name << ": the descriptors come back: " << server.openDescriptors() << " open, " << before
            << " before";
        for (size_t i = 0; i < held.size(); ++i) {
            EXPECT_TRUE(closedWithin(held[i], std::chrono::seconds(10))) << c.name << " " << i;
            ::close(held[i]);
        }

        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - exhausted).count();
        size_t reports = 0;
        for (const auto& line : server.logLines())
            if (line.rfind("http: Accept error: ", 0) == 0) ++reports;
        EXPECT_LE(static_cast<double>(reports), seconds + 2) << c.name << ": at most one report a second";
    }
}

TEST(HttpLimits, SlowReaderGetsTheWholeFileAReaderThatStopsIsClosed) {
    Site site;
    writeBigFile(site);
    ServerProcess server = shortLimitsServer(site);
    const size_t before = server.descriptorsAtRest();
    const int stalled = stalledReader(server.port());
    ASSERT_GE(stalled, 0);

    // 16 KB every 100 ms: the download takes several times the write limit (2 s),
    // each piece far less.
    const auto start = std::chrono::steady_clock::now();
    int slow = connectLoopback(server.port());
    const std::string request = get("/big.bin");
    ASSERT_EQ(::write(slow, request.data(), request.size()), static_cast<ssize_t>(request.size()));
    std::string got;
    for (bool open = true; open;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (size_t taken = 0; open && taken < 16 * 1024;) {
            pollfd p{slow, POLLIN, 0};
            if (::poll(&p, 1, 10'000) <= 0) break;
            char buf[4096];
            ssize_t n = ::read(slow, buf, sizeof buf);
            open = n > 0;
            if (open) got.append(buf, static_cast<size_t>(n)), taken += static_cast<size_t>(n);
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(slow);
    const size_t headEnd = got.find("\r\n\r\n");
    ASSERT_NE(headEnd, std::string::npos);
    EXPECT_EQ(got.substr(0, 12), "HTTP/1.1 200");
    EXPECT_EQ(got.size() - headEnd - 4, size_t{1} << 20) << "the whole file, in " << seconds << " s";
    EXPECT_GT(seconds, 2.0) << "longer than the write limit in all";

    // The reader that stopped has long been given up, though it never read.
    EXPECT_TRUE(descriptorsBack(server, before, std::chrono::seconds(10)))
        << "its socket and its file are closed: " << server.openDescriptors() << " open, " << before << " before";
    EXPECT_TRUE(closedWithin(stalled, std::chrono::seconds(10)));
    ::close(stalled);
}

// Bytes waiting unread in a socket's receive queue.
int unread(int fd) {
    int n = 0;
    return ::ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

// The write limit runs from the last bytes the client took: one that stops is closed
// between the limit (2 s here) and one look of the watch (0.2 s) later, whether it
// never read or stopped halfway, never a whole limit later. Its receive buffer is
// kept small so that the file outlasts every buffer on the way; the last byte it took
// is the last time its receive queue grew.
TEST(HttpLimits, AReaderThatStopsIsClosedWithinTheLimitAndOneLook) {
    Site site;
    writeBigFile(site);
    ServerProcess server = shortLimitsServer(site);
    using std::chrono::steady_clock;
    const double limit = 2.0, look = 0.2;
    // What the test's own polling and a busy machine may add (its polling may also see
    // the last byte a little late); a limit counted from the watch's first look instead
    // of the last progress comes to a whole limit more.
    const double slack = 0.8;
    struct Case {
        const char* name;
        size_t readFirst;
    };
    const Case cases[] = {{"never reads", 0}, {"stops after half the file", 512 * 1024}};
    for (const Case& c : cases) {
        // The connection's socket and file are open while it is served.
        const size_t atRest = server.descriptorsAtRest();
        int fd = connectLoopback(server.port(), 32 * 1024);
        ASSERT_GE(fd, 0);
        const std::string request = "GET /big.bin HTTP/1.1\r\nHost: x\r\n\r\n";
        ASSERT_EQ(::write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
        for (size_t got = 0; got < c.readFirst;) {
            pollfd p{fd, POLLIN, 0};
            ASSERT_GT(::poll(&p, 1, 10'000), 0) << c.name;
            char buf[4096];
            ssize_t n = ::read(fd, buf, std::min(sizeof buf, c.readFirst - got));
            ASSERT_GT(n, 0) << c.name;
            got += static_cast<size_t>(n);
        }
        ASSERT_TRUE(waitFor([&] { return server.openDescriptors() > atRest; }, std::chrono::seconds(10))) << c.name;
        int queued = unread(fd);
        auto lastGrowth = steady_clock::now();
        const bool closed = waitFor(
            [&] {
                if (int now = unread(fd); now != queued) queued = now, lastGrowth = steady_clock::now();
                return server.openDescriptors() <= atRest;
            },
            std::chrono::seconds(15));
        const double after = std::chrono::duration<double>(steady_clock::now() - lastGrowth).count();
        ::close(fd);
        ASSERT_TRUE(closed) << c.name << ": never closed";
        EXPECT_GE(after, limit - 0.15) << c.name << ": closed before the limit";
        EXPECT_LE(after, limit + look + slack) << c.name << ": closed " << after << " s after its last byte";
    }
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
        writeBigFile(site);
        int fd = connectLoopback(server.port(), 32 * 1024);
        ASSERT_GE(fd, 0);
        const std::string sent = "GET /big.bin HTTP/1.1\r\nHost: x\r\n" + c.headers + "\r\n" + get("/style.css");
        ASSERT_EQ(::write(fd, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
        pollfd p{fd, POLLIN, 0};
        ASSERT_GT(::poll(&p, 1, 10'000), 0) << c.name << ": the answer begins";
        fs::resize_file(site.dir.path() / "static" / "big.bin", 300 * 1024);
        std::string got;
        EXPECT_TRUE(closedWithin(fd, std::chrono::seconds(10), &got)) << c.name;
        ::close(fd);
        EXPECT_TRUE(splitResponses(got).responses.empty()) << c.name << ": no whole answer";
        HttpResponse cut = parseResponse(got);
        ASSERT_TRUE(cut.headers.count("content-length")) << c.name;
        EXPECT_LT(cut.body.size(), std::stoul(cut.headers["content-length"])) << c.name;
        EXPECT_EQ(got.find("body{}"), std::string::npos) << c.name << ": the next request is not answered";
    }
    EXPECT_TRUE(server.waitForLog([](const std::string& l) {
        return l == "http: /big.bin came up short (the file shrank while it was sent); connection closed";
    }));
}

}  // namespace
}  // namespace wendle::testing

namespace wendle::testing {
namespace {

TEST(BehindNginx, PlayersJoinThroughTheProxyWithTheirForwardedAddress) {
    Site site;
    ServerProcess a(site.dir.path(), std::to_string(freePort()).c_str());
    ServerProcess b(site.dir.path(), std::to_string(freePort()).c_str());
    const int port = freePort();
    const fs::path conf = site.dir.path() / "nginx";
    fs::create_directories(conf);
    // No user line: as root the workers take nginx's default user (the master opens the
    // socket and the logs and makes the temp folders theirs), as anyone else they run as
    // the caller. nginx is called by its path: /usr/sbin is not on every user's PATH; -e
    // keeps it from opening the system's error log before it reads this one.
    std::string c = "worker_processes 1;\nerror_log " + (conf / "error.log").string() +
                    ";\npid " + (conf / "nginx.pid").string() + ";\nevents { worker_connections 256; }\nhttp {\n";
    for (const char* t : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
        c += std::string("  ") + t + "_temp_path " + (conf / t).string() + ";\n";
    c += "  access_log off;\n"
         "  upstream wendle { server 127.0.0.1:" + std::to_string(a.port()) + "; server 127.0.0.1:" +
         std::to_string(b.port()) + "; }\n"
         "  map $http_upgrade $connection_upgrade { default upgrade; '' close; }\n"
         "  server {\n    listen 127.0.0.1:" + std::to_string(port) + ";\n"
         "    location / {\n      proxy_pass http://wendle;\n      proxy_http_version 1.1;\n"
         "      proxy_set_header Upgrade $http_upgrade;\n      proxy_set_header Connection $connection_upgrade;\n"
         "      proxy_set_header Host $http_host;\n"
         "      proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for;\n"
         "      proxy_read_timeout 1h;\n    }\n  }\n}\n";
    writeFile(conf / "nginx.conf", c);
    const std::string cmd = "/usr/sbin/nginx -p '" + conf.string() + "' -e '" + (conf / "error.log").string() +
                            "' -c '" + (conf / "nginx.conf").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "nginx did not start";
    struct Stop {
        std::string pidFile;
        ~Stop() { std::system(("kill $(cat '" + pidFile + "') 2>/dev/null").c_str()); }
    } stop{(conf / "nginx.pid").string()};
    for (int i = 0; i < 100 && rawHttp(port, get("/style.css")).status != 200; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    HttpResponse viaProxy = rawHttp(port, get("/style.css"));
    ASSERT_EQ(viaProxy.body, "body{}\n") << "static files through nginx\n" << viaProxy.raw;

    json::object r = runClient("rooms.mjs", {std::to_string(port), "4"}).as_object();
    ASSERT_EQ(r["players"].as_array().size(), 4u) << json::serialize(r);
    int seenA = 0, seenB = 0;
    for (const auto& id : r["players"].as_array()) {
        std::string prefix = "Player connected " + std::string(id.as_string()) + " 127.0.0.1 ";
        auto has = [&](const ServerProcess& s) {
            return s.waitForLog([&](const std::string& l) { return l.rfind(prefix, 0) == 0; }, std::chrono::seconds(2));
        };
        if (has(a)) ++seenA;
        else if (has(b)) ++seenB;
        else ADD_FAILURE() << "no \"" << prefix << "\" line in either server's log";
    }
    EXPECT_GT(seenA, 0) << "both processes get players";
    EXPECT_GT(seenB, 0) << "both processes get players";
}

}  // namespace
}  // namespace wendle::testing
