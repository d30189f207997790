// The network side of the server: the listener, HTTP sessions with the static
// files, and WebSocket players. Kept behind this plain interface so that the
// HTTP and WebSocket library stays in one translation unit.
#pragma once

#include <string>

namespace wendle {

class Lobby;

struct ServerOptions {
    std::string port;       // decimal port, as the environment gives it
    int staticRootFd = -1;  // the static folder, opened
    unsigned ioThreads = 1;
};

// Listens on every interface and serves until listening fails; then logs the
// error's text and returns 1 (the process's exit status).
int runServer(const ServerOptions& options, Lobby& lobby);

}  // namespace wendle
