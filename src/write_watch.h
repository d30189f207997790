// Gives up a write that the client takes nothing of for too long: the limit is on
// progress, not on the whole response, so a slow reader still gets a large file.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>

#include "src/net.h"

namespace wendle {

// Watches one socket while a response is written to it. Every `limit`, the client
// must have taken some bytes (acknowledged them, as the kernel's count of unsent
// and unacknowledged bytes shows) since the last look; when it has not, the
// socket's operations are cancelled, and the pending write ends with an error.
// Use from the socket's own thread only.
class WriteWatch {
public:
    WriteWatch(tcp::socket& socket, std::chrono::milliseconds limit);
    ~WriteWatch();
    WriteWatch(const WriteWatch&) = delete;
    WriteWatch& operator=(const WriteWatch&) = delete;

    // `bytes` more were handed to the kernel.
    void wrote(size_t bytes);

private:
    struct State;
    static void arm(const std::shared_ptr<State>& state);
    std::shared_ptr<State> _state;
};

}  // namespace wendle
