// How the server's threads are scheduled: ordinary threads unless the operator asks
// for real-time ones with WENDLE_REALTIME=1, which the log then says at start-up.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <stdlib.h>

#include <fstream>
#include <map>
#include <optional>
#include <thread>

#include "tests/server/server_process.h"

namespace wendle::testing {
namespace {
namespace fs = std::filesystem;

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

// The scheduling policy of each of the process's threads, by thread name
// ("wendle-tick", "wendle-net", the main thread's name).
std::multimap<std::string, int> threadPolicies(pid_t pid) {
    std::multimap<std::string, int> out;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        int policy = ::sched_getscheduler(static_cast<pid_t>(std::stoi(task.path().filename().string())));
        if (policy >= 0) out.emplace(name, policy);
    }
    return out;
}

size_t countWith(const std::multimap<std::string, int>& policies, const std::string& name, int policy) {
    size_t n = 0;
    for (auto [it, end] = policies.equal_range(name); it != end; ++it) n += it->second == policy;
    return n;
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

bool mentionsRealTime(const ServerProcess& server) {
    for (const auto& line : server.logLines())
        if (line.find("Real-time scheduling on") != std::string::npos) return true;
    return false;
}

TEST(StartUp, OrdinaryThreadsUnlessRealTimeIsAsked) {
    TempDir dir;
    fs::create_directories(dir.path() / "static");
    struct Case {
        const char* setting;  // WENDLE_REALTIME, null: unset
        bool realTime;
    };
    for (Case c : {Case{nullptr, false}, Case{"", false}, Case{"0", false}, Case{"yes", false}, Case{"1", true}}) {
        SCOPED_TRACE(c.setting ? std::string("WENDLE_REALTIME=") + c.setting : "WENDLE_REALTIME unset");
        ScopedEnv env("WENDLE_REALTIME", c.setting);
        ServerProcess server(dir.path(), std::to_string(freePort()).c_str());
        // The network threads take their priority as they start, the first one
        // before it accepts: give the others a moment.
        std::multimap<std::string, int> policies;
        const bool fifoExpected = c.realTime && realTimeAllowed();
        for (int i = 0; i < 200; ++i) {
            policies = threadPolicies(server.pid());
            size_t ticks = policies.count("wendle-tick");
            size_t nets = policies.count("wendle-net");
            if (ticks > 0 && (!fifoExpected || countWith(policies, "wendle-tick", SCHED_FIFO) == ticks) &&
                (!fifoExpected || std::thread::hardware_concurrency() < 4 ||
                 countWith(policies, "wendle-net", SCHED_FIFO) == nets))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_GT(policies.count("wendle-tick"), 0u);
        size_t fifo = 0;
        for (const auto& [name, policy] : policies) fifo += policy == SCHED_FIFO;
        if (!c.realTime) {
            EXPECT_EQ(fifo, 0u) << "a thread took real-time priority unasked";
        }
        if (fifoExpected) {
            EXPECT_EQ(countWith(policies, "wendle-tick", SCHED_FIFO), policies.count("wendle-tick"));
            if (std::thread::hardware_concurrency() >= 4) {
                EXPECT_EQ(countWith(policies, "wendle-net", SCHED_FIFO), policies.count("wendle-net"));
            }
        }
        EXPECT_EQ(mentionsRealTime(server), c.realTime);
    }
}

}  // namespace
}  // namespace wendle::testing
