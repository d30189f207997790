#include "src/real_time.h"

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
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

// The kernel's struct sched_attr (sched_setattr(2)), which the C library does not
// declare next to its own struct sched_param.
struct SchedAttr {
    uint32_t size;
    uint32_t sched_policy;
    uint64_t sched_flags;
    int32_t sched_nice;
    uint32_t sched_priority;
    uint64_t sched_runtime;
    uint64_t sched_deadline;
    uint64_t sched_period;
    uint32_t sched_util_min;
    uint32_t sched_util_max;
};

}  // namespace

void preferRealTime(const char* kind) {
    sched_param param{};
    param.sched_priority = 1;
    if (int error = ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &param)) logRefusal(error, kind);
}

void preferShortSlices() {
    // The thread's own policy and nice value stay as they are (an operator may have
    // started the server under nice or SCHED_BATCH); only a fair one takes a slice.
    SchedAttr attr{};
    if (::syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0u) != 0) return;
    if (attr.sched_policy != SCHED_OTHER && attr.sched_policy != SCHED_BATCH && attr.sched_policy != SCHED_IDLE) return;
    attr.size = sizeof attr;
    attr.sched_flags = 0;
    attr.sched_runtime = 100'000;  // ns: the slice the fair scheduler gives the thread
    (void)::syscall(SYS_sched_setattr, 0, &attr, 0u);
}

void preferScheduling(bool realTime, const char* kind) {
    if (realTime)
        preferRealTime(kind);
    else
        preferShortSlices();
}

}  // namespace wendle
