// A player's connection after the upgrade. Writes go through the connection's
// SendQueue: one write in flight, a bounded queue, never a wait for the room that
// sends. Reads are plain completion handlers rather than a coroutine, whose frame
// would sit in memory for every idle player.
//
// Each network thread runs its own io_context and owns the connections accepted
// onto it, so a connection needs no strand. The rooms' ticks run on the scheduler's
// threads; what a pass of ticks sends is gathered per network thread and handed over
// with one post each, since waking a thread per message costs more than the message.
#include "src/ws_connection.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <system_error>

#include "src/connection.h"
#include "src/http_util.h"
#include "src/lobby.h"
#include "src/log.h"
#include "src/message.h"
#include "src/net_figures.h"
#include "src/random.h"
#include "src/scheduler.h"
#include "src/send_queue.h"
#include "src/server.h"

namespace wendle {
namespace {

// A client message larger than this ends its connection.
constexpr size_t MAX_MESSAGE_BYTES = 64 * 1024;

// No permessage-deflate: the server never offers it, and the stream is smaller without.
using Stream = websocket::stream<tcp::socket, false>;

class WsConnection;

// What one scheduler thread's current pass has sent, per network thread.
struct Outgoing {
    std::shared_ptr<WsConnection> connection;
    std::string message;
};
thread_local std::vector<std::vector<Outgoing>> tOutbox;

class WsConnection final : public Connection, public std::enable_shared_from_this<WsConnection> {
public:
    // `context`: the index of the network thread whose io_context the socket is on.
    WsConnection(tcp::socket socket, size_t context) : _ws(std::move(socket)), _context(context) {
        _ws.read_message_max(MAX_MESSAGE_BYTES);
        _ws.auto_fragment(false);
        _ws.set_option(websocket::stream_base::timeout{websocket::stream_base::none(),
                                                       websocket::stream_base::none(), false});
    }

    Stream& ws() { return _ws; }

    // The player has joined `room`: reads its turns until the connection fails,
    // then runs the leave step.
    void startReading(const std::shared_ptr<Player>& player, const std::shared_ptr<Room>& room, Lobby& lobby,
                      std::string forwardedFor) {
        _player = player;
        _room = room;
        _lobby = &lobby;
        _reading = Reading{player, room, std::move(forwardedFor)};
        readNext();
    }

    // Any thread; the player's lock is held by the caller.
    bool send(std::string message, std::string& error) override {
        switch (_queue.admit(message.size(), error)) {
        case SendQueue::Admission::ACCEPTED: break;
        case SendQueue::Admission::TOO_FAR_BEHIND:
            net::post(_ws.get_executor(), [self = shared_from_this()] { self->closeSocket(); });
            return false;
        case SendQueue::Admission::CLOSED: return false;
        }
        if (onSchedulerThread()) {
            if (tOutbox.size() <= _context) tOutbox.resize(_context + 1);
            tOutbox[_context].push_back(Outgoing{shared_from_this(), std::move(message)});
            return true;
        }
        net::post(_ws.get_executor(), [self = shared_from_this(), m = std::move(message)]() mutable {
            self->enqueue(std::move(m));
        });
        return true;
    }

    // On the network thread: takes one message of a handed-over batch.
    void enqueue(std::string message) {
        if (_queue.push(std::move(message))) writeCurrent();
    }

    // On the network thread: the leave step's close; later sends fail.
    void close() {
        _queue.close();
        closeSocket();
    }

private:
    // Held while the read loop runs, so that the player and its room outlive it.
    struct Reading {
        std::shared_ptr<Player> player;
        std::shared_ptr<Room> room;
        std::string forwardedFor;
    };

    void readNext() {
        _ws.async_read_some(net::buffer(_chunk), [self = shared_from_this()](error_code ec, size_t n) {
            self->onRead(ec, n);
        });
    }

    void onRead(error_code ec, size_t n) {
        if (ec) {
            logLine("read: " + ec.message());
            leave();
            return;
        }
        _message.append(_chunk.data(), n);
        if (!_ws.is_message_done()) {
            readNext();
            return;
        }
        DecodedInput decoded = decodePlayerInput(_message);
        if (decoded.error) {
            logLine(*decoded.error);
            leave();
            return;
        }
        if (decoded.direction) _lobby->storeInput(_reading->room, *_reading->player, PlayerInput{*decoded.direction});
        _message.clear();
        if (_message.capacity() > 1024) std::string().swap(_message);
        readNext();
    }

    // The leave step: the player is over, the socket closed.
    void leave() {
        Reading r = std::move(*_reading);
        _reading.reset();
        _lobby->markOver(r.room, *r.player);
        logLine("Player disconnected " + r.player->Id + " " + r.forwardedFor + " " + r.room->Id);
        close();
    }

    void closeSocket() {
        error_code ignored;
        beast::get_lowest_layer(_ws).shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(_ws).close(ignored);
    }

    void writeCurrent() {
        _ws.text(true);
        _ws.async_write(net::buffer(_queue.current()), [self = shared_from_this()](error_code ec, size_t) {
            if (self->_queue.written(!ec)) self->writeCurrent();
            if (ec) self->writeFailed("write: " + ec.message());
        });
    }

    // The player loses its connection (its room drops it at the next tick).
    void writeFailed(const std::string& text) {
        auto player = _player.lock();
        if (!player) return;
        bool cleared = false;
        {
            std::lock_guard lock(player->Lock);
            if (player->connection.get() == this) {
                player->connection.reset();
                cleared = true;
            }
        }
        if (!cleared) return;  // already dropped by a failed send
        logLine(text);
        if (auto room = _room.lock(); room && _lobby) _lobby->wake(room);
    }

    Stream _ws;
    size_t _context;
    std::array<char, 128> _chunk{};  // read buffer: turn messages are tiny
    std::string _message;            // the message read so far
    std::optional<Reading> _reading;
    SendQueue _queue;
    std::weak_ptr<Player> _player;
    std::weak_ptr<Room> _room;
    Lobby* _lobby = nullptr;
};

std::optional<std::string_view> headerValue(const http::request<http::string_body>& req, std::string_view name) {
    auto it = req.find(beast::string_view(name.data(), name.size()));
    if (it == req.end()) return std::nullopt;
    return std::string_view(it->value());
}

// The peer's address as text, an IPv4 address without its IPv6 mapping.
std::string peerAddress(const tcp::socket& socket) {
    error_code ec;
    auto endpoint = socket.remote_endpoint(ec);
    if (ec) return std::string();
    auto address = endpoint.address();
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6()).to_string();
    return address.to_string();
}

}  // namespace

struct HandOver::Batch {
    std::vector<Outgoing> items;
    std::chrono::steady_clock::time_point posted;
    Batch* next = nullptr;
};

// One network thread's incoming batches: a stack that scheduler threads push on
// with a compare-and-swap, and an eventfd that wakes the thread's event loop when
// the stack was empty. Neither side ever waits for a lock the other holds.
struct HandOver::Inbox {
    explicit Inbox(net::io_context& context) : wakeUp(context) {
        int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (fd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
        wakeUp.assign(fd);
    }
    std::atomic<Batch*> head{nullptr};
    net::posix::stream_descriptor wakeUp;
    uint64_t count = 0;  // what the eventfd read gives
};

HandOver::HandOver(std::shared_ptr<const Contexts> contexts) : _contexts(std::move(contexts)) {
    for (const auto& context : *_contexts) {
        _inboxes.push_back(std::make_unique<Inbox>(*context));
        waitForBatches(*_inboxes.back());
    }
}

HandOver::~HandOver() {
    for (auto& inbox : _inboxes)
        for (Batch* b = inbox->head.exchange(nullptr); b;) {
            std::unique_ptr<Batch> owned(b);
            b = b->next;
        }
}

void HandOver::deliver() {
    const auto now = std::chrono::steady_clock::now();
    for (size_t i = 0; i < tOutbox.size() && i < _inboxes.size(); ++i) {
        if (tOutbox[i].empty()) continue;
        auto batch = std::make_unique<Batch>();
        batch->items.reserve(tOutbox[i].size());
        batch->items.swap(tOutbox[i]);
        batch->posted = now;
        Inbox& inbox = *_inboxes[i];
        Batch* b = batch.release();
        Batch* head = inbox.head.load();
        do {
            b->next = head;
        } while (!inbox.head.compare_exchange_weak(head, b));
        if (head == nullptr) {
            // The first since the thread last looked: wake it up.
            const uint64_t one = 1;
            ssize_t written = ::write(inbox.wakeUp.native_handle(), &one, sizeof one);
            (void)written;  // fails only when the counter is full: it is awake then
        }
    }
}

// On the inbox's network thread.
void HandOver::waitForBatches(Inbox& inbox) {
    inbox.wakeUp.async_read_some(net::buffer(&inbox.count, sizeof inbox.count), [this, &inbox](error_code ec, size_t) {
        if (ec == net::error::operation_aborted) return;
        // Pushed latest first: take them in the order they were sent.
        std::vector<std::unique_ptr<Batch>> batches;
        for (Batch* b = inbox.head.exchange(nullptr); b; b = b->next) batches.emplace_back(b);
        const auto now = std::chrono::steady_clock::now();
        for (const auto& b : batches) netFigures().addHandOverDelay(now - b->posted);
        for (auto it = batches.rbegin(); it != batches.rend(); ++it)
            for (auto& out : (*it)->items) out.connection->enqueue(std::move(out.message));
        waitForBatches(inbox);
    });
}

net::awaitable<void> playerSession(tcp::socket socket, size_t context, http::request<http::string_body> req,
                                   std::shared_ptr<Shared> shared, std::chrono::steady_clock::time_point requested) {
    std::optional<std::string_view> origin = headerValue(req, "Origin");
    if (!originAllowed(origin, std::string_view(req[http::field::host]))) {
        http::response<http::string_body> res{http::status::forbidden, req.version()};
        res.set(http::field::content_type, "text/plain; charset=utf-8");
        res.body() = "Forbidden\n";
        res.keep_alive(false);
        res.prepare_payload();
        co_await http::async_write(socket, res, AS_TUPLE);
        logLine("upgrade:websocket: request origin not allowed");
        co_return;
    }
    // Logged as sent when it is a list of addresses; anything else could put
    // made-up fields into the log line, so the peer's own address stands in.
    std::string forwardedFor;
    if (auto value = headerValue(req, "X-Forwarded-For"))
        forwardedFor = isAddressList(*value) ? std::string(*value) : peerAddress(socket);

    auto conn = std::make_shared<WsConnection>(std::move(socket), context);
    if (auto [ec] = co_await conn->ws().async_accept(req, AS_TUPLE); ec) {
        logLine("upgrade:" + ec.message());
        co_return;
    }
    req = {};  // nothing of the request is needed any more

    auto player = std::make_shared<Player>();
    player->Id = randomId();
    player->connection = conn;
    Lobby& lobby = shared->lobby;
    std::shared_ptr<Room> room = lobby.join(player);
    if (!room) {
        logLine("join: no free spot for a snake in a new room");
        conn->close();
        co_return;
    }
    netFigures().addRequestToJoined(std::chrono::steady_clock::now() - requested);
    logLine("Player connected " + player->Id + " " + forwardedFor + " " + room->Id);
    conn->startReading(player, room, lobby, std::move(forwardedFor));
}

}  // namespace wendle
