// One coroutine per TCP connection serves HTTP requests; a request for "/ws" hands
// the socket to a player coroutine that upgrades it, joins a room and reads turns
// until the connection fails. Writes to a player go through WsConnection: one
// write in flight, a bounded queue, never a wait for the room that sends.
//
// Each network thread runs its own io_context and owns the connections accepted
// onto it, so a connection needs no strand. The rooms' ticks run on the scheduler's
// threads; what a pass of ticks sends is gathered per network thread and handed over
// with one post each, since waking a thread per message costs more than the message.
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <charconv>
#include <thread>
#include <vector>

#include "src/connection.h"
#include "src/http_util.h"
#include "src/lobby.h"
#include "src/log.h"
#include "src/message.h"
#include "src/random.h"
#include "src/scheduler.h"
#include "src/server.h"
#include "src/static_files.h"

namespace wendle {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using beast::error_code;

constexpr auto AS_TUPLE = net::as_tuple(net::use_awaitable);

// A client message larger than this ends its connection.
constexpr size_t MAX_MESSAGE_BYTES = 64 * 1024;
// A client that has this much waiting to be written has fallen too far behind.
constexpr size_t MAX_QUEUED_MESSAGES = 128;
constexpr size_t MAX_QUEUED_BYTES = 512 * 1024;

using Contexts = std::vector<std::unique_ptr<net::io_context>>;
// No permessage-deflate: the server never offers it, and the stream is smaller without.
using Stream = websocket::stream<tcp::socket, false>;

struct Shared {
    Lobby& lobby;
    int staticRootFd;
};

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
    // then runs the leave step. The read loop is plain completion handlers rather
    // than a coroutine, whose frame would sit in memory for every idle player.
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
        if (_failed) {
            error = "write: the connection is closed";
            return false;
        }
        size_t bytes = message.size();
        if (_queuedMessages + 1 > MAX_QUEUED_MESSAGES || _queuedBytes + bytes > MAX_QUEUED_BYTES) {
            error = "write: the client is too far behind (" + std::to_string(_queuedMessages.load()) +
                    " messages waiting)";
            _failed = true;
            net::post(_ws.get_executor(), [self = shared_from_this()] { self->closeSocket(); });
            return false;
        }
        _queuedMessages += 1;
        _queuedBytes += bytes;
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
        if (_failed) {
            release(message.size());
            return;
        }
        _pending.push_back(std::move(message));
        if (!_writing) writeNext();
    }

    // On the network thread: the leave step's close; later sends fail.
    void close() {
        _failed = true;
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

    void writeNext() {
        _writing = true;
        _current = std::move(_pending.front());
        _pending.erase(_pending.begin());
        _ws.text(true);
        _ws.async_write(net::buffer(_current), [self = shared_from_this()](error_code ec, size_t) {
            self->onWritten(ec);
        });
    }

    void onWritten(error_code ec) {
        release(_current.size());
        std::string().swap(_current);
        if (ec) {
            _writing = false;
            for (auto& m : _pending) release(m.size());
            std::vector<std::string>().swap(_pending);
            writeFailed("write: " + ec.message());
            return;
        }
        if (_pending.empty()) {
            _writing = false;
            if (_pending.capacity() > 4) std::vector<std::string>().swap(_pending);
            return;
        }
        writeNext();
    }

    // The player loses its connection (its room drops it at the next tick).
    void writeFailed(const std::string& text) {
        _failed = true;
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

    void release(size_t bytes) {
        _queuedMessages -= 1;
        _queuedBytes -= bytes;
    }

    Stream _ws;
    size_t _context;
    std::array<char, 128> _chunk{};  // read buffer: turn messages are tiny
    std::string _message;            // the message read so far
    std::optional<Reading> _reading;
    // Network thread only.
    std::vector<std::string> _pending;
    std::string _current;
    bool _writing = false;
    // Any thread.
    std::atomic<bool> _failed{false};
    std::atomic<size_t> _queuedMessages{0};
    std::atomic<size_t> _queuedBytes{0};
    std::weak_ptr<Player> _player;
    std::weak_ptr<Room> _room;
    Lobby* _lobby = nullptr;
};

// On a scheduler thread after its pass: one post per network thread that has messages.
void handOver(const Contexts& contexts) {
    for (size_t i = 0; i < tOutbox.size() && i < contexts.size(); ++i) {
        if (tOutbox[i].empty()) continue;
        std::vector<Outgoing> batch;
        batch.reserve(tOutbox[i].size());
        batch.swap(tOutbox[i]);
        net::post(*contexts[i], [batch = std::move(batch)]() mutable {
            for (auto& out : batch) out.connection->enqueue(std::move(out.message));
        });
    }
}

std::string headerValue(const http::request<http::string_body>& req, std::string_view name) {
    auto it = req.find(beast::string_view(name.data(), name.size()));
    return it == req.end() ? std::string() : std::string(it->value());
}

net::awaitable<void> playerSession(tcp::socket socket, size_t context, http::request<http::string_body> req,
                                   std::shared_ptr<Shared> shared) {
    std::optional<std::string_view> origin;
    if (auto it = req.find(http::field::origin); it != req.end()) origin = std::string_view(it->value());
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
    const std::string forwardedFor = headerValue(req, "X-Forwarded-For");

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
    logLine("Player connected " + player->Id + " " + forwardedFor + " " + room->Id);
    conn->startReading(player, room, lobby, forwardedFor);
}


template <class Body>
void finish(http::response<Body>& res, const http::request<http::string_body>& req) {
    res.set(http::field::date, httpDate(std::time(nullptr)));
    res.keep_alive(req.keep_alive());
}

net::awaitable<void> writeStatic(tcp::socket& socket, const http::request<http::string_body>& req,
                                 int rootFd, bool& keepAlive) {
    StaticRequest sr;
    sr.method = std::string_view(req.method_string());
    sr.target = std::string_view(req.target());
    if (auto it = req.find(http::field::if_modified_since); it != req.end()) sr.ifModifiedSince = it->value();
    if (auto it = req.find(http::field::range); it != req.end()) sr.range = it->value();
    if (auto it = req.find(http::field::if_range); it != req.end()) sr.ifRange = it->value();
    StaticResponse out = serveStatic(rootFd, sr);
    keepAlive = req.keep_alive();

    auto fill = [&](auto& res) {
        for (auto& [name, value] : out.headers) res.set(name, value);
        finish(res, req);
    };
    if (out.hasFile && !out.headOnly && out.offset == 0) {
        // The whole file, streamed from its descriptor.
        http::response<http::file_body> res{static_cast<http::status>(out.status), req.version()};
        fill(res);
        beast::file f;
        f.native_handle(out.file.release());
        error_code ec;
        res.body().reset(std::move(f), ec);
        res.content_length(out.length);
        if (!ec) {
            auto [wec, n] = co_await http::async_write(socket, res, AS_TUPLE);
            if (wec) keepAlive = false;
            co_return;
        }
        out.status = 500;  // fall through with an empty body
        out.hasFile = false;
    }
    http::response<http::string_body> res{static_cast<http::status>(out.status), req.version()};
    fill(res);
    if (out.hasFile && !out.headOnly) {
        std::string body(out.length, '\0');
        size_t done = 0;
        while (done < body.size()) {
            ssize_t n = ::pread(out.file.fd(), body.data() + done, body.size() - done,
                                static_cast<off_t>(out.offset + done));
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        body.resize(done);
        res.body() = std::move(body);
        res.prepare_payload();
    } else if (out.hasFile) {
        res.content_length(out.length);  // HEAD: the length of what GET would send
    } else if (out.status == 304) {
        // no body and no length
    } else {
        res.body() = out.body;
        if (out.headOnly) {
            res.content_length(out.body.size());
            res.body().clear();
        } else {
            res.prepare_payload();
        }
    }
    auto [wec, n] = co_await http::async_write(socket, res, AS_TUPLE);
    if (wec) keepAlive = false;
}

bool isPlayerPath(std::string_view target) { return target.substr(0, target.find('?')) == "/ws"; }

net::awaitable<void> httpSession(tcp::socket socket, size_t context, std::shared_ptr<Shared> shared) {
    beast::flat_buffer buffer;
    for (;;) {
        http::request_parser<http::string_body> parser;
        parser.header_limit(16 * 1024);
        parser.body_limit(64 * 1024);
        auto [ec, n] = co_await http::async_read(socket, buffer, parser, AS_TUPLE);
        if (ec) {
            if (ec != http::error::end_of_stream && ec != net::error::eof && ec != net::error::connection_reset &&
                ec != net::error::operation_aborted) {
                http::response<http::string_body> res{http::status::bad_request, 11};
                res.set(http::field::content_type, "text/plain; charset=utf-8");
                res.body() = "400 Bad Request\n";
                res.keep_alive(false);
                res.prepare_payload();
                co_await http::async_write(socket, res, AS_TUPLE);
            }
            break;
        }
        if (isPlayerPath(std::string_view(parser.get().target()))) {
            // The player's own coroutine owns the socket from here; this frame
            // (and its read buffer) goes away.
            auto executor = socket.get_executor();
            net::co_spawn(executor, playerSession(std::move(socket), context, parser.release(), shared),
                          net::detached);
            co_return;
        }
        bool keepAlive = false;
        co_await writeStatic(socket, parser.get(), shared->staticRootFd, keepAlive);
        if (!keepAlive) break;
    }
    error_code ignored;
    socket.shutdown(tcp::socket::shutdown_send, ignored);
}

bool isTemporaryAcceptError(const error_code& ec) {
    return ec == net::error::no_descriptors || ec == net::error::no_buffer_space || ec == net::error::no_memory ||
           ec == net::error::connection_aborted || ec.value() == ENFILE || ec.value() == EPERM ||
           ec.value() == EPROTO;
}

// Accepts on the first network thread and deals the connections out round-robin.
net::awaitable<void> acceptLoop(tcp::acceptor& acceptor, const Contexts& contexts, std::shared_ptr<Shared> shared,
                                error_code& failure) {
    net::steady_timer backoff(*contexts[0]);
    size_t next = 0;
    for (;;) {
        const size_t context = next++ % contexts.size();
        auto [ec, socket] = co_await acceptor.async_accept(*contexts[context], AS_TUPLE);
        if (ec) {
            if (isTemporaryAcceptError(ec)) {
                logLine("http: Accept error: " + ec.message() + "; retrying in 5ms");
                backoff.expires_after(std::chrono::milliseconds(5));
                co_await backoff.async_wait(AS_TUPLE);
                continue;
            }
            failure = ec;
            for (auto& ioc : contexts) ioc->stop();
            co_return;
        }
        error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        // A fixed, modest kernel send buffer: state messages are small, and a client
        // that stops reading then shows up in our own bounded queue soon.
        socket.set_option(net::socket_base::send_buffer_size(64 * 1024), ignored);
        auto executor = socket.get_executor();
        net::co_spawn(executor, httpSession(std::move(socket), context, shared), net::detached);
    }
}

std::optional<unsigned short> parsePort(const std::string& text) {
    unsigned value = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size() || value > 65535) return std::nullopt;
    return static_cast<unsigned short>(value);
}

// Every interface: IPv6 with IPv4 mapped where the host has IPv6, else IPv4.
error_code openAcceptor(tcp::acceptor& acceptor, unsigned short port) {
    error_code ec;
    for (tcp protocol : {tcp::v6(), tcp::v4()}) {
        error_code ignored;
        acceptor.close(ignored);
        acceptor.open(protocol, ec);
        if (ec) continue;
        if (protocol == tcp::v6()) acceptor.set_option(net::ip::v6_only(false), ignored);
        acceptor.set_option(tcp::acceptor::reuse_address(true), ignored);
        acceptor.bind(tcp::endpoint(protocol, port), ec);
        if (ec == net::error::address_family_not_supported || ec.value() == EADDRNOTAVAIL) continue;
        if (ec) return ec;
        acceptor.listen(net::socket_base::max_listen_connections, ec);
        return ec;
    }
    return ec;
}

}  // namespace

int runServer(const ServerOptions& options, Lobby& lobby) {
    auto port = parsePort(options.port);
    if (!port) {
        logLine("listen tcp: lookup tcp/" + options.port + ": unknown port");
        return 1;
    }
    // The scheduler's hand-over may still run after this function returns, so it
    // shares the contexts rather than borrowing them.
    auto contexts = std::make_shared<Contexts>();
    for (unsigned i = 0; i < std::max(1u, options.ioThreads); ++i)
        contexts->push_back(std::make_unique<net::io_context>(1));
    tcp::acceptor acceptor(*contexts->front());
    if (error_code ec = openAcceptor(acceptor, *port)) {
        logLine("listen tcp :" + options.port + ": " + ec.message());
        return 1;
    }
    auto shared = std::make_shared<Shared>(Shared{lobby, options.staticRootFd});
    lobby.scheduler().setAfterPass([contexts] { handOver(*contexts); });
    error_code failure;
    net::co_spawn(*contexts->front(), acceptLoop(acceptor, *contexts, shared, failure), net::detached);

    std::vector<net::executor_work_guard<net::io_context::executor_type>> guards;
    for (auto& ioc : *contexts) guards.push_back(net::make_work_guard(*ioc));
    std::vector<std::thread> threads;
    for (size_t i = 1; i < contexts->size(); ++i) threads.emplace_back([ioc = (*contexts)[i].get()] { ioc->run(); });
    contexts->front()->run();
    for (auto& t : threads) t.join();
    lobby.scheduler().setAfterPass({});
    logLine("accept tcp :" + options.port + ": " + (failure ? failure.message() : std::string("server stopped")));
    return 1;
}

}  // namespace wendle
