// The write side of one player's connection, without the socket: at most one write
// in flight, and a bound on what waits for the client (every message handed over
// and not yet written, the one being written included): 128 messages or 512 KiB.
// A client that falls further behind is given up rather than let the queue grow,
// so a room's send never waits for a slow reader.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace wendle {

class SendQueue {
public:
    static constexpr size_t MAX_MESSAGES = 128;
    static constexpr size_t MAX_BYTES = 512 * 1024;

    enum class Admission { ACCEPTED, CLOSED, TOO_FAR_BEHIND };

    // Any thread: counts in a message of `bytes` before it goes to the network
    // thread. Anything but ACCEPTED comes with the error's text; TOO_FAR_BEHIND
    // closes the queue (the caller then closes the socket).
    Admission admit(size_t bytes, std::string& error);

    // Network thread: takes an admitted message. True when nothing was in flight:
    // the caller starts writing current(). A closed queue drops the message.
    bool push(std::string message);
    // The message in flight.
    const std::string& current() const { return _current; }
    // Network thread: the write of current() ended. True when the caller starts
    // writing the next one (current() again). A failed write drops what waits and
    // closes the queue.
    bool written(bool ok);

    // Any thread: later admissions fail.
    void close() { _closed = true; }
    bool closed() const { return _closed; }
    // Admitted and not yet written or dropped.
    size_t waitingMessages() const { return _messages; }
    size_t waitingBytes() const { return _bytes; }

private:
    void release(size_t bytes);

    std::atomic<bool> _closed{false};
    std::atomic<size_t> _messages{0};
    std::atomic<size_t> _bytes{0};
    // Network thread only.
    std::vector<std::string> _pending;
    std::string _current;
    bool _writing = false;
};

}  // namespace wendle
