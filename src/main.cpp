// wendle-server: reads PORT (80 when unset or empty), seeds the random source,
// serves ./static and the "/ws" players until listening fails (status 1).
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "src/lobby.h"
#include "src/log.h"
#include "src/net_figures.h"
#include "src/random.h"
#include "src/server.h"
#include "src/thread_counts.h"

#ifdef WENDLE_STATS
#include <csignal>
#include <cstdio>
#include <fstream>
#endif

namespace {

#ifdef WENDLE_STATS
// The stats build (WENDLE_STATS), the benchmark's: SIGUSR1 prints the figures of
// the ticks, the joins and the network threads in one "stats:" line and resets them.
void startFiguresThread(wendle::Lobby& lobby) {
    std::thread([&lobby] {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGUSR1);
        for (;;) {
            int sig = 0;
            if (sigwait(&set, &sig) != 0) return;
            auto s = lobby.scheduler().readFigures(true);
            auto j = lobby.readFigures(true);
            auto n = wendle::netFigures().readFigures(true);
            size_t rooms = lobby.roomsSnapshot().size();
            std::fprintf(stderr,
                         "stats: rooms=%zu ticks=%llu passes=%llu lateness_p50_ms=%.2f lateness_p99_ms=%.2f"
                         " tick_hold_p99_ms=%.3f tick_hold_max_ms=%.3f joins=%llu rooms_examined_per_join=%.2f"
                         " join_hold_p50_ms=%.3f join_hold_p99_ms=%.3f join_hold_max_ms=%.3f"
                         " handover_delay_p99_ms=%.3f handover_delay_max_ms=%.3f"
                         " request_to_joined_p99_ms=%.2f request_to_joined_max_ms=%.2f\n",
                         rooms, static_cast<unsigned long long>(s.ticks), static_cast<unsigned long long>(s.passes),
                         s.lateness.percentileMs(50), s.lateness.percentileMs(99), s.tickHold.percentileMs(99),
                         s.tickHold.maxMs(), static_cast<unsigned long long>(j.joins),
                         j.joins ? static_cast<double>(j.roomsExamined) / static_cast<double>(j.joins) : 0.0,
                         j.joinHold.percentileMs(50), j.joinHold.percentileMs(99), j.joinHold.maxMs(),
                         n.handOverDelay.percentileMs(99), n.handOverDelay.maxMs(), n.requestToJoined.percentileMs(99),
                         n.requestToJoined.maxMs());
        }
    }).detach();
}
#endif

}  // namespace

int main() {
#ifdef WENDLE_STATS
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);  // before any thread starts
#endif
    const char* env = std::getenv("PORT");
    std::string port = (env && *env) ? env : "80";

    using namespace std::chrono;
    wendle::seedRandom(static_cast<uint64_t>(duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count()));

    wendle::ServerOptions options;
    options.port = port;
    // A missing folder is not fatal: every static path is then not found.
    options.staticRootFd = ::open("./static", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Real-time threads only when the operator asks for them (WENDLE_REALTIME=1): on
    // a busy machine an ordinary thread can wait milliseconds for a core before it
    // ticks or writes a pass's messages, but real-time ones hold their cores against
    // every other job of the host. With the setting the tick threads take it, and
    // from four CPUs on the network threads too; from two CPUs on they are then at
    // most three quarters of the CPUs, so the rest of the machine keeps a quarter
    // even when the server is overloaded (on two or three CPUs it keeps more). On one
    // CPU the tick thread is real-time on it, and only its sleeps leave it to others.
    const char* realTimeSetting = std::getenv("WENDLE_REALTIME");
    const bool realTime = realTimeSetting && std::string_view(realTimeSetting) == "1";
    // Sized by the CPUs this process may run on, not by the machine's cores.
    const unsigned cpus = wendle::usableCpus();
    const wendle::ThreadCounts threads = wendle::threadCountsFor(cpus, realTime);
    options.ioThreads = threads.network;
    options.realTimeNetwork = realTime && threads.realTimeNetwork;
    options.networkLookFor = wendle::networkLookFor(realTime, cpus, threads);
    if (realTime)
        wendle::logLine(std::string("Real-time scheduling on (WENDLE_REALTIME=1): the tick threads") +
                        (options.realTimeNetwork ? " and the network threads" : "") +
                        " ask for SCHED_FIFO 1");
#ifdef WENDLE_HTTP_LIMITS_MS
    // The tests' build: the same limits, short enough to watch them act.
    options.headerLimit = std::chrono::milliseconds(WENDLE_HTTP_LIMITS_MS);
    options.idleLimit = 3 * options.headerLimit;
    options.writeLimit = 2 * options.headerLimit;
#endif
    wendle::Lobby lobby(threads.ticks, realTime);
#ifdef WENDLE_STATS
    startFiguresThread(lobby);
#endif
    int status = wendle::runServer(options, lobby);
    std::_Exit(status);  // no orderly shutdown: rooms and connections simply end
}
