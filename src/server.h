// The network side of the server: the listener, HTTP sessions with the static
// files, and WebSocket players. Kept behind this plain interface so that the
// HTTP and WebSocket library stays out of everything else.
#pragma once

#include <chrono>
#include <string>

namespace wendle {

class Lobby;

struct ServerOptions {
    std::string port;       // decimal port, as the environment gives it
    int staticRootFd = -1;  // the static folder, opened
    unsigned ioThreads = 1;
    // The network threads ask for the lowest real-time priority, as the tick threads
    // then do (preferRealTime).
    bool realTimeNetwork = false;
    // How long a network thread looks for more work before it sleeps (runEventLoop);
    // zero: it sleeps at once.
    std::chrono::microseconds networkLookFor{0};
    // An HTTP connection is closed when a whole request has not arrived within
    // headerLimit, when it stays idle between requests for idleLimit, or when the
    // client takes none of a response for writeLimit.
    std::chrono::milliseconds headerLimit{30'000};
    std::chrono::milliseconds idleLimit{60'000};
    std::chrono::milliseconds writeLimit{30'000};
};

// Listens on every interface and serves until listening fails; then logs the
// error's text and returns 1 (the process's exit status).
int runServer(const ServerOptions& options, Lobby& lobby);

}  // namespace wendle
