#include "src/real_time.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "src/log.h"

namespace wendle {
namespace {

// The kinds of thread whose refusal has been logged: taken only as threads start.
std::mutex gRefusedLock;
std::vector<std::string> gRefused;

void logRefusal(int error, const char* kind) {
    char threadName[16] = {};
    if (!kind && ::pthread_getname_np(::pthread_self(), threadName, sizeof threadName) != 0) threadName[0] = '\0';
    const std::string name = kind ? kind : threadName;
    {
        std::lock_guard lock(gRefusedLock);
        if (std::find(gRefused.begin(), gRefused.end(), name) != gRefused.end()) return;
        gRefused.emplace_back(name);
    }
    logLine(std::string("Real-time scheduling refused for ") + name +
            " threads: " + std::system_category().message(error));
}

}  // namespace

void preferRealTime(const char* kind) {
    sched_param param{};
    param.sched_priority = 1;
    if (int error = ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &param)) logRefusal(error, kind);
}

}  // namespace wendle
