// The counts are atomics: rooms admit messages on the scheduler threads while the
// network thread releases them as writes end.
#include "src/send_queue.h"

namespace wendle {

SendQueue::Admission SendQueue::admit(size_t bytes, std::string& error) {
    if (_closed) {
        error = "write: the connection is closed";
        return Admission::CLOSED;
    }
    if (_messages + 1 > MAX_MESSAGES || _bytes + bytes > MAX_BYTES) {
        error = "write: the client is too far behind (" + std::to_string(_messages.load()) + " messages waiting)";
        _closed = true;
        return Admission::TOO_FAR_BEHIND;
    }
    _messages += 1;
    _bytes += bytes;
    return Admission::ACCEPTED;
}

bool SendQueue::push(std::string message) {
    if (_closed) {
        release(message.size());
        return false;
    }
    if (_writing) {
        _pending.push_back(std::move(message));
        return false;
    }
    _writing = true;
    _current = std::move(message);
    return true;
}

bool SendQueue::written(bool ok) {
    release(_current.size());
    std::string().swap(_current);
    if (!ok) {
        _closed = true;
        for (auto& m : _pending) release(m.size());
        std::vector<std::string>().swap(_pending);
    }
    if (_pending.empty()) {
        _writing = false;
        // An idle player keeps no buffer it needed only during a burst.
        if (_pending.capacity() > 4) std::vector<std::string>().swap(_pending);
        return false;
    }
    _current = std::move(_pending.front());
    _pending.erase(_pending.begin());
    return true;
}

void SendQueue::release(size_t bytes) {
    _messages -= 1;
    _bytes -= bytes;
}

}  // namespace wendle
