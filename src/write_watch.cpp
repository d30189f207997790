// A kernel's send queue only shrinks when the peer acknowledges bytes, so written
// minus still queued is what the client has taken: a count that only grows. The
// wake-up of a blocked write needs a large part of the send buffer free, which a
// slow reader may take longer than the limit to make; this count moves sooner.
#include "src/write_watch.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>

#include <cstdint>
#include <optional>

namespace wendle {
namespace {

// Bytes in the socket's send queue not yet acknowledged; none when unknown.
std::optional<uint64_t> unacknowledged(tcp::socket& socket) {
    int queued = 0;
    if (::ioctl(socket.native_handle(), SIOCOUTQ, &queued) != 0 || queued < 0) return std::nullopt;
    return static_cast<uint64_t>(queued);
}

}  // namespace

struct WriteWatch::State {
    tcp::socket* socket;  // none once the watch has gone
    net::steady_timer timer;
    std::chrono::milliseconds limit;
    uint64_t written = 0;  // by this response, plus what was queued when it began
    uint64_t taken = 0;    // by the client, at the last look

    State(tcp::socket& s, std::chrono::milliseconds l) : socket(&s), timer(s.get_executor()), limit(l) {}
    uint64_t takenNow() {
        auto queued = unacknowledged(*socket);
        // Unknown: take it for progress rather than end a connection that may be sound.
        if (!queued) return taken + 1;
        return written >= *queued ? written - *queued : 0;
    }
};

WriteWatch::WriteWatch(tcp::socket& socket, std::chrono::milliseconds limit)
    : _state(std::make_shared<State>(socket, limit)) {
    _state->written = unacknowledged(socket).value_or(0);
    _state->taken = _state->takenNow();
    arm(_state);
}

WriteWatch::~WriteWatch() {
    _state->socket = nullptr;
    _state->timer.cancel();
}

void WriteWatch::wrote(size_t bytes) { _state->written += bytes; }

void WriteWatch::arm(const std::shared_ptr<State>& state) {
    state->timer.expires_after(state->limit);
    state->timer.async_wait([state](const error_code& ec) {
        if (ec || !state->socket) return;
        uint64_t taken = state->takenNow();
        if (taken > state->taken) {
            state->taken = taken;
            arm(state);
            return;
        }
        error_code ignored;
        state->socket->cancel(ignored);
    });
}

}  // namespace wendle
