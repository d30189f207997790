// The HTTP limits on wendle-server-short-limits: slow requests, idle connections,
// readers that stop and connections that hold descriptors are closed, while
// players and slow readers are served.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/server/server_process.h"
#include "tests/server/site_fixture.h"

namespace wendle::testing {
namespace {
namespace json = boost::json;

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

// When a watched change happened, as far as polling can tell: after the last look
// that did not see it and no later than the first that did.
struct Bracket {
    std::chrono::steady_clock::time_point notYet, seen;
    double widthS() const { return std::chrono::duration<double>(seen - notYet).count(); }
};

// One stopped reader of the big file, watched until the server closes it: when its
// receive queue last grew (its last byte) and when the server's descriptors for it
// went.
struct StoppedReader {
    bool closed = false;
    Bracket lastByte, close;
    // The least and the most time there can have been from the one to the other.
    double leastS() const { return std::chrono::duration<double>(close.notYet - lastByte.seen).count(); }
    double mostS() const { return std::chrono::duration<double>(close.seen - lastByte.notYet).count(); }
};

StoppedReader watchStoppedReader(ServerProcess& server, size_t readFirst) {
    using std::chrono::steady_clock;
    StoppedReader out;
    // The connection's socket and file are open while it is served.
    const size_t atRest = server.descriptorsAtRest();
    int fd = connectLoopback(server.port(), 32 * 1024);
    EXPECT_GE(fd, 0);
    if (fd < 0) return out;
    const std::string request = "GET /big.bin HTTP/1.1\r\nHost: x\r\n\r\n";
    // No byte can have come before the request, nor been the last before its last read.
    auto queueNotYet = steady_clock::now();
    EXPECT_EQ(::write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
    for (size_t got = 0; got < readFirst; queueNotYet = steady_clock::now()) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10'000) <= 0) break;
        char buf[4096];
        ssize_t n = ::read(fd, buf, std::min(sizeof buf, readFirst - got));
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    auto closeNotYet = steady_clock::now();
    if (!waitFor([&] { return server.openDescriptors() > atRest; }, std::chrono::seconds(10))) {
        ::close(fd);
        return out;
    }
    // A change first seen by one look came after the start of the look before,
    // which did not see it, and before the end of the look that did.
    const auto firstLook = steady_clock::now();
    int queued = unread(fd);
    out.lastByte = {queueNotYet, steady_clock::now()};
    queueNotYet = firstLook;
    out.closed = waitFor(
        [&] {
            const auto queueLook = steady_clock::now();
            if (int now = unread(fd); now != queued) queued = now, out.lastByte = {queueNotYet, steady_clock::now()};
            queueNotYet = queueLook;
            const auto closeLook = steady_clock::now();
            const bool gone = server.openDescriptors() <= atRest;
            if (gone)
                out.close = {closeNotYet, steady_clock::now()};
            else
                closeNotYet = closeLook;
            return gone;
        },
        std::chrono::seconds(15));
    ::close(fd);
    return out;
}

// The write limit runs from the last bytes the client took: one that stops is closed
// between the limit (2 s here) and one look of the watch (0.2 s) later, whether it
// never read or stopped halfway, never a whole limit later. Its receive buffer is
// kept small so that the file outlasts every buffer on the way; the last byte it took
// is the last time its receive queue grew. The test's polling brackets both moments,
// and each bound is held against the end of the brackets that favours the server,
// so that a test held up at the wrong moment on a busy machine blames nobody; a
// watch whose brackets came out wide is made again, so that a quiet run holds the
// server to within a few milliseconds.
TEST(HttpLimits, AReaderThatStopsIsClosedWithinTheLimitAndOneLook) {
    Site site;
    writeBigFile(site);
    ServerProcess server = shortLimitsServer(site);
    const double limit = 2.0, look = 0.2;
    // What a busy machine may add to the server's own looks; a limit counted from the
    // watch's first look instead of the last progress comes to a whole limit more.
    const double slack = 0.8;
    // Brackets up to this wide are taken as they are; wider ones are watched again.
    const double tight = 0.1;
    struct Case {
        const char* name;
        size_t readFirst;
    };
    const Case cases[] = {{"never reads", 0}, {"stops after half the file", 512 * 1024}};
    for (const Case& c : cases) {
        StoppedReader r;
        for (int attempt = 0; attempt < 3; ++attempt) {
            r = watchStoppedReader(server, c.readFirst);
            if (!r.closed || (r.lastByte.widthS() <= tight && r.close.widthS() <= tight)) break;
        }
        ASSERT_TRUE(r.closed) << c.name << ": never closed";
        EXPECT_GE(r.mostS(), limit - 0.15) << c.name << ": closed before the limit, at most " << r.mostS()
                                           << " s after its last byte";
        EXPECT_LE(r.leastS(), limit + look + slack)
            << c.name << ": closed at least " << r.leastS() << " s after its last byte";
    }
}

}  // namespace
}  // namespace wendle::testing
