// The server's start-up: the port it listens on and a listen that fails; and how
// its threads are made: as many as the CPUs it is given call for, and ordinary
// ones unless the operator asks for real-time ones with WENDLE_REALTIME=1, which
// the log then says at start-up, as it says which threads the system refused it to.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

#include "src/thread_counts.h"
#include "tests/server/server_process.h"
#include "tests/server/site_fixture.h"

namespace wendle::testing {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono;

// Sets an environment variable for the server processes started while it lives.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = ::getenv(name)) _old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (_old)
            ::setenv(_name, _old->c_str(), 1);
        else
            ::unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

enum class Role { NETWORK, TICK, OTHER };

struct ServerThread {
    pid_t tid;
    std::string name;
    Role role;   // the main thread runs the first network loop
    int policy;  // SCHED_OTHER, SCHED_FIFO...
    char state;  // as in /proc: R running, S sleeping...
};

std::vector<ServerThread> serverThreads(pid_t pid) {
    std::vector<ServerThread> out;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        ServerThread t{};
        t.tid = static_cast<pid_t>(std::stoi(task.path().filename().string()));
        std::getline(std::ifstream(task.path() / "comm"), t.name);
        std::string stat;
        std::getline(std::ifstream(task.path() / "stat"), stat);
        size_t nameEnd = stat.rfind(')');
        t.policy = ::sched_getscheduler(t.tid);
        if (nameEnd == std::string::npos || nameEnd + 2 >= stat.size() || t.policy < 0) continue;  // just ended
        t.state = stat[nameEnd + 2];
        t.role = t.tid == pid || t.name == "wendle-net" ? Role::NETWORK
                 : t.name == "wendle-tick"             ? Role::TICK
                                                       : Role::OTHER;
        out.push_back(t);
    }
    return out;
}

size_t countOf(const std::vector<ServerThread>& threads, Role role) {
    size_t n = 0;
    for (const auto& t : threads) n += t.role == role;
    return n;
}

// The server's threads once each has started: the main thread's loop has
// answered a request, and every other network or tick thread that `want` calls
// for is there and has been seen waiting for work (sleeping), which it does only
// past its start-up, its request for real-time priority included. Empty when
// they did not all come in time.
std::vector<ServerThread> startedThreads(const ServerProcess& server, const ThreadCounts& want) {
    if (rawHttp(server.port(), "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n").status == 0) return {};
    std::set<pid_t> seenWaiting;
    for (auto deadline = steady_clock::now() + seconds(30); steady_clock::now() < deadline;
         std::this_thread::sleep_for(milliseconds(10))) {
        auto threads = serverThreads(server.pid());
        bool allWaited = true;
        for (const auto& t : threads) {
            if (t.role == Role::OTHER || t.tid == server.pid()) continue;
            if (t.state == 'S') seenWaiting.insert(t.tid);
            allWaited = allWaited && seenWaiting.count(t.tid);
        }
        if (allWaited && countOf(threads, Role::NETWORK) >= want.network && countOf(threads, Role::TICK) >= want.ticks)
            return threads;
    }
    return {};
}

// The first `n` CPUs this process may run on; fewer when it has fewer.
std::vector<int> firstCpus(size_t n) {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> out;
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return out;
    for (int cpu = 0; cpu < CPU_SETSIZE && out.size() < n; ++cpu)
        if (CPU_ISSET(cpu, &set)) out.push_back(cpu);
    return out;
}

// Whether this process may take SCHED_FIFO at all (root, CAP_SYS_NICE or RLIMIT_RTPRIO).
bool realTimeAllowed() {
    bool allowed = false;
    std::thread([&allowed] {
        sched_param param{};
        param.sched_priority = 1;
        allowed = ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &param) == 0;
    }).join();
    return allowed;
}

size_t linesWith(const ServerProcess& server, const std::string& text) {
    size_t n = 0;
    for (const auto& line : server.logLines()) n += line.find(text) != std::string::npos;
    return n;
}

Launch onCpus(std::vector<int> cpus, bool realTimeRefused = false) {
    Launch launch;
    launch.cpus = std::move(cpus);
    launch.realTimeRefused = realTimeRefused;
    return launch;
}

const char* roleName(Role role) { return role == Role::NETWORK ? "network" : role == Role::TICK ? "tick" : "other"; }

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

// An accept that fails with a network error already pending on the new connection
// is retried, with its line in the log; one that says the listening socket is gone
// ends the server with status 1 and a line that names the error. A filter makes
// every accept fail with the error.
TEST(StartUp, AcceptErrorsPassUnlessTheListeningSocketIsGone) {
    Site site;
    struct Case {
        int error;
        bool endsTheServer;
    };
    const Case cases[] = {{ENETDOWN, false}, {ENOPROTOOPT, false}, {EHOSTDOWN, false},  {ENONET, false},
                          {EHOSTUNREACH, false}, {EOPNOTSUPP, false}, {ENETUNREACH, false}, {EBADF, true}};
    for (const Case& c : cases) {
        const std::string text = std::system_category().message(c.error);
        Launch launch;
        launch.failingCalls = {{SYS_accept, c.error}, {SYS_accept4, c.error}};
        const int port = freePort();
        // The filter fails every accept, also the first one the server tries before
        // any client comes, so a server that the error ends may be gone before it can
        // be seen listening: only the others are waited for.
        ServerProcess server(site.dir.path(), std::to_string(port).c_str(), !c.endsTheServer, launch);
        // Waits in the backlog: every accept of it fails.
        int fd = connectLoopback(port);
        if (c.endsTheServer) {
            for (int i = 0; fd < 0 && i < 1000 && server.waitExit(std::chrono::milliseconds(10)) == -1; ++i)
                fd = connectLoopback(port);
            EXPECT_EQ(server.waitExit(std::chrono::seconds(10)), 1) << text;
            auto lines = server.logLines();
            ASSERT_FALSE(lines.empty()) << text;
            EXPECT_EQ(lines.back(), "accept tcp :" + std::to_string(port) + ": " + text);
        } else {
            ASSERT_GE(fd, 0) << text;
            EXPECT_TRUE(server.waitForLogPrefix("http: Accept error: " + text + "; retrying in ")) << text;
            EXPECT_EQ(server.waitExit(std::chrono::milliseconds(300)), -1) << text << ": the server goes on";
        }
        if (fd >= 0) ::close(fd);
    }
}

// One test for each number of CPUs, so that a number this machine cannot give the
// server shows as skipped.
class ThreadsFollowTheCpus : public ::testing::TestWithParam<size_t> {};

TEST_P(ThreadsFollowTheCpus, TheServerIsGiven) {
    const size_t cpus = GetParam();
    const size_t available = firstCpus(CPU_SETSIZE).size();
    if (cpus > available) GTEST_SKIP() << cpus << " CPUs not checked: this test may run on " << available;
    ScopedEnv ordinary("WENDLE_REALTIME", nullptr);
    TempDir dir;
    fs::create_directories(dir.path() / "static");
    const ThreadCounts want = threadCountsFor(static_cast<unsigned>(cpus), false);
    ServerProcess server(dir.path(), std::to_string(freePort()).c_str(), true, onCpus(firstCpus(cpus)));
    auto threads = startedThreads(server, want);
    ASSERT_FALSE(threads.empty()) << "the server's threads did not all start";
    EXPECT_EQ(countOf(threads, Role::NETWORK), want.network);
    EXPECT_EQ(countOf(threads, Role::TICK), want.ticks);
}

INSTANTIATE_TEST_SUITE_P(StartUp, ThreadsFollowTheCpus, ::testing::Values(1, 2, 3, 4, 6, 8, 16),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return std::to_string(info.param) + "Cpus";
                         });

TEST(StartUp, OrdinaryThreadsUnlessRealTimeIsAsked) {
    TempDir dir;
    fs::create_directories(dir.path() / "static");
    // Four CPUs where there are, so that the network threads ask for real time too.
    const std::vector<int> cpus = firstCpus(4);
    const bool allowed = realTimeAllowed();
    struct Case {
        const char* setting;  // WENDLE_REALTIME, null: unset
        bool realTime;
    };
    for (Case c : {Case{nullptr, false}, Case{"", false}, Case{"0", false}, Case{"yes", false}, Case{"1", true}}) {
        SCOPED_TRACE(c.setting ? std::string("WENDLE_REALTIME=") + c.setting : "WENDLE_REALTIME unset");
        ScopedEnv env("WENDLE_REALTIME", c.setting);
        const ThreadCounts want = threadCountsFor(static_cast<unsigned>(cpus.size()), c.realTime);
        ServerProcess server(dir.path(), std::to_string(freePort()).c_str(), true, onCpus(cpus));
        auto threads = startedThreads(server, want);
        ASSERT_FALSE(threads.empty()) << "the server's threads did not all start";
        for (const auto& t : threads) {
            const bool asks = c.realTime && (t.role == Role::TICK || (t.role == Role::NETWORK && want.realTimeNetwork));
            EXPECT_EQ(t.policy == SCHED_FIFO, asks && allowed)
                << roleName(t.role) << " thread " << t.name << " (" << t.tid << "), policy " << t.policy;
        }
        EXPECT_EQ(linesWith(server, "Real-time scheduling on") > 0, c.realTime);
        if (c.realTime && !allowed) {
            EXPECT_TRUE(server.waitForLogPrefix("Real-time scheduling refused for "));
        } else {
            EXPECT_EQ(linesWith(server, "Real-time scheduling refused"), 0u);
        }
    }
    // Shown as skipped: what the run here could not check.
    if (!allowed)
        GTEST_SKIP() << "real-time priority is not permitted here: that WENDLE_REALTIME=1 takes effect is not "
                        "checked, only that the threads stay ordinary and the refusal is logged";
    if (!threadCountsFor(static_cast<unsigned>(cpus.size()), true).realTimeNetwork)
        GTEST_SKIP() << cpus.size()
                     << " CPUs: the network threads stay ordinary, real-time priority is checked on the tick threads only";
}

TEST(StartUp, ARefusedRealTimeRequestIsLoggedOnceForEachKindOfThread) {
    TempDir dir;
    fs::create_directories(dir.path() / "static");
    // Eight CPUs where there are: several threads of each kind ask.
    const std::vector<int> cpus = firstCpus(8);
    const ThreadCounts want = threadCountsFor(static_cast<unsigned>(cpus.size()), true);
    ScopedEnv env("WENDLE_REALTIME", "1");
    ServerProcess server(dir.path(), std::to_string(freePort()).c_str(), true,
                         onCpus(cpus, true));
    auto threads = startedThreads(server, want);
    ASSERT_FALSE(threads.empty()) << "the server's threads did not all start";
    std::set<std::string> asking;
    for (const auto& t : threads) {
        if (t.policy == SCHED_FIFO) GTEST_SKIP() << "the right to real-time priority could not be taken from the server";
        if (t.role == Role::TICK) asking.insert("wendle-tick");
        if (t.role == Role::NETWORK && want.realTimeNetwork) asking.insert("wendle-net");
        // The main thread runs the first network loop, so its refusal is the network
        // threads', but it keeps the program's name, by which the process is found.
        if (t.tid == server.pid()) {
            EXPECT_EQ(t.name, "wendle-server") << "the main thread";
        }
    }
    std::set<std::string> kinds{"wendle-tick"};
    if (want.realTimeNetwork) kinds.insert("wendle-net");
    EXPECT_EQ(asking, kinds) << "the threads that ask are named by their kind";
    // A thread may have been seen waiting for another's lock before writing its line.
    for (const auto& name : asking)
        EXPECT_TRUE(server.waitForLogPrefix("Real-time scheduling refused for " + name + " threads: ")) << name;
    for (const auto& name : asking)
        EXPECT_EQ(linesWith(server, "Real-time scheduling refused for " + name + " threads: Operation not permitted"), 1u)
            << name;
    EXPECT_EQ(linesWith(server, "Real-time scheduling refused"), asking.size()) << "one line for each thread name";
}

}  // namespace
}  // namespace wendle::testing
