// Gives up a write that the client takes nothing of for too long: the limit is on
// progress, not on the whole response, so a reader that keeps up with its receive
// window (src/write_watch.cpp says how fast that is) gets a large file however long
// it takes.
#pragma once

#include <chrono>
#include <memory>

#include "src/net.h"

namespace wendle {

// Watches one socket while a response is written to it. The client must take some
// bytes (acknowledge them, as the kernel counts) within `limit` of the last look
// that saw it had; the watch looks every period(limit), so a client that stops is
// given up between `limit` and `limit` plus two periods after its last byte. Giving up
// cancels the socket's operations and marks the watch expired; the writer checks
// expired() after each piece, so a piece whose write had already completed when the
// time ran out ends the response too. Use from the socket's own thread only.
class WriteWatch {
public:
    WriteWatch(tcp::socket& socket, std::chrono::milliseconds limit);
    ~WriteWatch();
    WriteWatch(const WriteWatch&) = delete;
    WriteWatch& operator=(const WriteWatch&) = delete;

    bool expired() const;

    // How often the watch looks, for a given limit.
    static std::chrono::milliseconds period(std::chrono::milliseconds limit);

private:
    struct State;
    static void arm(const std::shared_ptr<State>& state);
    std::shared_ptr<State> _state;
};

}  // namespace wendle
