// Progress is the kernel's count of acknowledged bytes, read whenever the watch
// looks: it does not depend on the writer having resumed since its last piece, so a
// look between a completed send and the writer's next step sees the truth. It moves
// only as the client's receive window reopens, and a receiver reopens a closed
// window in large steps (once about half its buffer is free): a client must take
// that much within each limit. With an ordinary receive buffer that comes to about
// 8 KiB/s; a slower reader shows no progress for a whole limit and is given up.
#include "src/write_watch.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "src/tcp_acknowledged.h"

namespace wendle {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

struct WriteWatch::State {
    tcp::socket* socket;  // none once the watch has gone
    net::steady_timer timer;
    milliseconds limit;
    milliseconds period;
    std::optional<uint64_t> taken;  // acknowledged at the last look
    steady_clock::time_point lastProgress;
    bool expired = false;

    State(tcp::socket& s, milliseconds l)
        : socket(&s), timer(s.get_executor()), limit(l), period(WriteWatch::period(l)),
          taken(bytesAcknowledged(s.native_handle())) {}
};

milliseconds WriteWatch::period(milliseconds limit) { return std::max(milliseconds(1), limit / 10); }

WriteWatch::WriteWatch(tcp::socket& socket, milliseconds limit) : _state(std::make_shared<State>(socket, limit)) {
    _state->lastProgress = steady_clock::now();
    _state->timer.expires_at(_state->lastProgress + _state->period);
    arm(_state);
}

WriteWatch::~WriteWatch() {
    _state->socket = nullptr;
    _state->timer.cancel();
}

bool WriteWatch::expired() const { return _state->expired; }

void WriteWatch::arm(const std::shared_ptr<State>& state) {
    state->timer.async_wait([state](const error_code& ec) {
        if (ec || !state->socket) return;
        // Progress is dated by when it was seen, not by when the look was due: after
        // the process was held up, what the client took meanwhile counts as now, so
        // a client that kept up is never given up for the server's own delay.
        const auto lookedAt = steady_clock::now();
        auto taken = bytesAcknowledged(state->socket->native_handle());
        // Unknown: take it for progress rather than end a connection that may be sound.
        if (!taken || !state->taken || *taken > *state->taken) {
            state->taken = taken;
            state->lastProgress = lookedAt;
        }
        if (lookedAt - state->lastProgress < state->limit) {
            // From the last look's due time, so that the looks do not drift later and
            // later (but never into the past, after the process was held up).
            state->timer.expires_at(std::max(state->timer.expiry() + state->period, lookedAt));
            arm(state);
            return;
        }
        state->expired = true;
        error_code ignored;
        state->socket->cancel(ignored);
    });
}

}  // namespace wendle
