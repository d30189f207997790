// WebSocket players against a real server, through Node's ws client: the state
// message, the log lines, the upgrade's checks, the decoding of turns, joining
// rooms and dropping players who vanish or stop reading.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/server/server_process.h"
#include "tests/server/site_fixture.h"

namespace wendle::testing {
namespace {
namespace json = boost::json;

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

// A client frame: FIN, `opcode`, masked as clients must, a payload under 126 bytes.
std::string clientFrame(unsigned char opcode, const std::string& payload) {
    const unsigned char key[4] = {0x12, 0x34, 0x56, 0x78};
    std::string out{static_cast<char>(0x80 | opcode), static_cast<char>(0x80 | payload.size())};
    out.append(reinterpret_cast<const char*>(key), 4);
    for (size_t i = 0; i < payload.size(); ++i) out.push_back(static_cast<char>(payload[i] ^ key[i % 4]));
    return out;
}

// The server's frames in `bytes` (unmasked): the code of the first close frame, or
// -1 when there is none.
int closeCodeIn(const std::string& bytes) {
    for (size_t at = 0; at + 2 <= bytes.size();) {
        const auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
        const unsigned opcode = b(at) & 0x0F;
        uint64_t length = b(at + 1) & 0x7F;
        size_t header = 2;
        if (length == 126) {
            if (at + 4 > bytes.size()) break;
            length = (uint64_t{b(at + 2)} << 8) | b(at + 3);
            header = 4;
        } else if (length == 127) {
            if (at + 10 > bytes.size()) break;
            length = 0;
            for (size_t i = 0; i < 8; ++i) length = (length << 8) | b(at + 2 + i);
            header = 10;
        }
        if (opcode == 0x8) return at + header + 2 <= bytes.size() ? (b(at + header) << 8) | b(at + header + 1) : 0;
        at += header + length;
    }
    return -1;
}

// Frames a client sends right behind its upgrade request, in the same write, are
// read as the connection's first: a close frame is answered, a message that is no
// turn ends the connection with 1007. Dropped, they would leave it open.
TEST(Players, FramesSentWithTheUpgradeRequestAreRead) {
    Site site;
    ServerProcess server(site.dir.path(), std::to_string(freePort()).c_str());
    const std::string request = "GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    struct Case {
        const char* name;
        std::string frames;
        int closeCode;
    };
    const std::string normal{'\x03', '\xE8'};  // 1000
    const Case cases[] = {
        {"a close frame", clientFrame(0x8, normal), 1000},
        {"a message that is no turn", clientFrame(0x1, "[3]"), 1007},
        {"a turn, then a message that is no turn", clientFrame(0x1, R"({"direction":0})") + clientFrame(0x1, "[3]"),
         1007},
    };
    for (const Case& c : cases) {
        int fd = connectLoopback(server.port());
        ASSERT_GE(fd, 0);
        const std::string bytes = request + c.frames;
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())) << c.name;
        // Until the server's close frame, which is answered as a client does.
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (bool open = true; open && std::chrono::steady_clock::now() < deadline &&
                               closeCodeIn(got.substr(std::min(got.size(), got.find("\r\n\r\n") + 4))) < 0;) {
            pollfd p{fd, POLLIN, 0};
            char buf[4096];
            ssize_t n = ::poll(&p, 1, 10'000) > 0 ? ::read(fd, buf, sizeof buf) : 0;
            open = n > 0;
            if (open) got.append(buf, static_cast<size_t>(n));
        }
        const std::string reply = clientFrame(0x8, normal);
        (void)!::write(fd, reply.data(), reply.size());
        EXPECT_TRUE(closedWithin(fd, std::chrono::seconds(10), &got)) << c.name << ": the connection ends";
        ::close(fd);
        const size_t headEnd = got.find("\r\n\r\n");
        ASSERT_NE(headEnd, std::string::npos) << c.name;
        HttpResponse answer = parseResponse(got.substr(0, headEnd + 4));
        EXPECT_EQ(answer.status, 101) << c.name;
        EXPECT_EQ(answer.headers["server"], "wendle-server") << c.name << ": the server's name, not its library's";
        EXPECT_EQ(closeCodeIn(got.substr(headEnd + 4)), c.closeCode) << c.name;
    }
}

// A message that is no turn ends the connection with a close frame whose code says
// why: 1007 for a text message, 1003 for a binary one, 1009 for one too large.
TEST(Players, DecodeRules) {
    Site site;
    ServerProcess server(site.dir.path(), std::to_string(freePort()).c_str());
    struct Case {
        const char* name;
        json::object opt;
        int closeCode;  // 0: the connection stays open
        bool turned;
    };
    const Case cases[] = {
        {"a turn as {direction: N}", {{"turn", true}}, 0, true},
        {"key in another case", {{"turn", true}, {"turnTemplate", R"({"DIRECTION":@})"}}, 0, true},
        {"a turn in a binary message", {{"turn", true}, {"binary", true}}, 0, true},
        {"only another key", {{"send", json::array{R"({"speed":9})"}}}, 0, false},
        {"null", {{"send", json::array{"null"}}}, 0, false},
        {"a message just under 64 KiB", {{"send", json::array{R"({"direction":0})"}}, {"padTo", 65000}}, 0, false},
        {"direction as text", {{"send", json::array{R"({"direction":"3"})"}}}, 1007, false},
        {"a JSON array", {{"send", json::array{"[3]"}}}, 1007, false},
        {"a bare 3", {{"send", json::array{"3"}}}, 1007, false},
        {"not JSON", {{"send", json::array{"{direction"}}}, 1007, false},
        {"a binary message that is no turn", {{"send", json::array{"[3]"}}, {"binary", true}}, 1003, false},
        {"a message over 64 KiB", {{"send", json::array{R"({"direction":0})"}}, {"padTo", 70000}}, 1009, false},
    };
    for (const Case& c : cases) {
        json::object opt = c.opt;
        opt["watchMs"] = 1500;
        json::object r = probe(server.port(), opt);
        EXPECT_TRUE(r["opened"].as_bool()) << c.name;
        EXPECT_EQ(r["closed"].as_bool(), c.closeCode != 0) << c.name << " " << json::serialize(r);
        if (c.closeCode != 0) {
            EXPECT_EQ(r["closeCode"], c.closeCode) << c.name << " " << json::serialize(r);
        }
        EXPECT_EQ(r["turned"].as_bool(), c.turned) << c.name;
    }
    for (const char* line : {"decode: \"direction\" is not a 64-bit integer", "decode: the message is not a JSON object"})
        EXPECT_TRUE(server.waitForLog([&](const std::string& l) { return l == line; })) << line;
    EXPECT_TRUE(server.waitForLogPrefix("read: "));
    EXPECT_TRUE(server.waitForLogPrefix("Player disconnected "));
}

TEST(Players, QuickTurnsTakeEffectAStepApartAndNeverReverseTheSnake) {
    Site site;
    ServerProcess server(site.dir.path(), std::to_string(freePort()).c_str());
    // Moving right, "up" and then "left" 3 ms later: up, then left a step later.
    // When no tick came between the two (a slow machine), the second took the
    // first's place and, a reversal, was dropped: nothing turned, which is no fault.
    json::object r = runClient("turns.mjs", {json::serialize(json::object{{"port", server.port()}, {"mode", "l"},
                                                                          {"trials", 8}})}).as_object();
    ASSERT_TRUE(r["trials"].is_array()) << json::serialize(r);
    int bothTaken = 0;
    for (const json::value& t : r["trials"].as_array()) {
        const json::object& trial = t.as_object();
        EXPECT_FALSE(trial.at("gameOver").as_bool()) << "turned back onto its neck: " << json::serialize(trial);
        if (trial.at("motions").as_array().size() < 2) continue;
        EXPECT_EQ(trial.at("motions").as_array().size(), 3u) << "the first turn taken, then the second: "
                                                             << json::serialize(trial);
        EXPECT_TRUE(trial.at("stepped").as_bool()) << "a step after the second turn: " << json::serialize(trial);
        ++bothTaken;
    }
    EXPECT_GE(bothTaken, 1) << json::serialize(r);

    // A client that alternates two turns every millisecond reaches its room-mate
    // at most once a step (200 ms) and once a second, not at every tick. On a
    // server of its own, so that the two meet in its one room.
    ServerProcess fresh(site.dir.path(), std::to_string(freePort()).c_str());
    r = runClient("turns.mjs", {json::serialize(json::object{{"port", fresh.port()}, {"mode", "flood"},
                                                           {"ms", 2000}})}).as_object();
    ASSERT_TRUE(r["sameRoom"].is_bool()) << json::serialize(r);
    EXPECT_TRUE(r["sameRoom"].as_bool()) << json::serialize(r);
    EXPECT_GT(r["turnsSent"].to_number<int64_t>(), 200) << json::serialize(r);
    EXPECT_LE(r["mateMessages"].to_number<int64_t>(), 30) << json::serialize(r);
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
    // One turn a step from each of four players makes about twenty messages a
    // second: the socket buffers and then the queue take some 20 s to fill.
    json::object r =
        runClient("stall.mjs", {std::to_string(server.port()), "60000"}, std::chrono::seconds(75)).as_object();
    // The server gives the stalled client up (its queue is full) while the other
    // players' messages keep coming. Whether the drop is still seen on the wire
    // depends on the snakes living long enough, so the log is the evidence.
    EXPECT_TRUE(server.waitForLogPrefix("write: the client is too far behind")) << json::serialize(r);
    EXPECT_GT(r["floodMessages"].as_int64(), 100);
    EXPECT_LT(r["maxGapMs"].as_int64(), 5000) << "the room never stalled for long";
}

}  // namespace
}  // namespace wendle::testing
