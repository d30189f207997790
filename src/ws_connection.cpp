#include "src/ws_connection.h"

#include <chrono>
#include <mutex>

#include "src/hand_over.h"
#include "src/lobby.h"
#include "src/log.h"
#include "src/message.h"
#include "src/scheduler.h"

namespace wendle {
namespace {

// A client message larger than this ends its connection.
constexpr size_t MAX_MESSAGE_BYTES = 64 * 1024;
// How long the close handshake may wait for the client's answering close frame.
constexpr auto CLOSE_LIMIT = std::chrono::seconds(5);

}  // namespace

WsConnection::WsConnection(tcp::socket socket, size_t context) : _ws(std::move(socket)), _context(context) {
    _ws.read_message_max(MAX_MESSAGE_BYTES);
    _ws.auto_fragment(false);
    _ws.set_option(websocket::stream_base::timeout{websocket::stream_base::none(), websocket::stream_base::none(),
                                                   false});
}

void WsConnection::startReading(const std::shared_ptr<Player>& player, const std::shared_ptr<Room>& room,
                                Lobby& lobby, std::string forwardedFor) {
    _player = player;
    _room = room;
    _lobby = &lobby;
    _reading = Reading{player, room, std::move(forwardedFor)};
    readNext();
}

bool WsConnection::send(std::string message, std::string& error) {
    switch (_queue.admit(message.size(), error)) {
    case SendQueue::Admission::ACCEPTED: break;
    case SendQueue::Admission::TOO_FAR_BEHIND:
        net::post(_ws.get_executor(), [self = shared_from_this()] { self->closeSocket(); });
        return false;
    case SendQueue::Admission::CLOSED: return false;
    }
    if (insideTicks()) {
        keepForHandOver(_context, shared_from_this(), std::move(message));
        return true;
    }
    net::post(_ws.get_executor(), [self = shared_from_this(), m = std::move(message)]() mutable {
        self->enqueue(std::move(m));
    });
    return true;
}

void WsConnection::enqueue(std::string message) {
    if (_queue.push(std::move(message))) writeCurrent();
}

void WsConnection::close() {
    _queue.close();
    closeSocket();
}

void WsConnection::readNext() {
    _ws.async_read_some(net::buffer(_chunk), [self = shared_from_this()](error_code ec, size_t n) {
        self->onRead(ec, n);
    });
}

void WsConnection::onRead(error_code ec, size_t n) {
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
        // A text message that is no turn holds data unfit for its kind; a binary one
        // that is none is a kind this server does not take.
        leave(_ws.got_binary() ? websocket::close_code::unknown_data : websocket::close_code::bad_payload);
        return;
    }
    if (decoded.direction) _lobby->storeInput(_reading->room, *_reading->player, PlayerInput{*decoded.direction});
    _message.clear();
    if (_message.capacity() > 1024) std::string().swap(_message);
    readNext();
}

void WsConnection::leave(std::optional<websocket::close_code> code) {
    Reading r = std::move(*_reading);
    _reading.reset();
    _lobby->markOver(r.room, *r.player);
    logLine("Player disconnected " + r.player->Id + " " + r.forwardedFor + " " + r.room->Id);
    if (!code) {
        close();
        return;
    }
    // The close frame goes after the write in flight, if any, and nothing after it;
    // a client that does not answer it loses the connection all the same.
    _queue.close();
    _closing = true;
    _ws.set_option(websocket::stream_base::timeout{CLOSE_LIMIT, websocket::stream_base::none(), false});
    _ws.async_close(*code, [self = shared_from_this()](error_code) { self->closeSocket(); });
}

void WsConnection::closeSocket() {
    error_code ignored;
    beast::get_lowest_layer(_ws).shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(_ws).close(ignored);
}

void WsConnection::writeCurrent() {
    _ws.text(true);
    _ws.async_write(net::buffer(_queue.current()), [self = shared_from_this()](error_code ec, size_t) {
        if (self->_queue.written(!ec) && !self->_closing) self->writeCurrent();
        if (ec) self->writeFailed("write: " + ec.message());
    });
}

void WsConnection::writeFailed(const std::string& text) {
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

}  // namespace wendle
