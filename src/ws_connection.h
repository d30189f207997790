// A player's connection after the upgrade. Writes go through the connection's
// SendQueue: one write in flight, a bounded queue, never a wait for the room that
// sends. Reads are plain completion handlers rather than a coroutine, whose frame
// would sit in memory for every idle player.
//
// Each network thread runs its own io_context and owns the connections accepted
// onto it, so a connection needs no strand. What the rooms' ticks send goes over in
// the hand-over that follows them (src/hand_over.h).
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "src/connection.h"
#include "src/net.h"
#include "src/send_queue.h"

namespace wendle {

class Lobby;
class Room;
struct Player;

class WsConnection final : public Connection, public std::enable_shared_from_this<WsConnection> {
public:
    // No permessage-deflate: the server never offers it, and the stream is smaller without.
    using Stream = websocket::stream<tcp::socket, false>;

    // `context`: the index of the network thread whose io_context the socket is on.
    WsConnection(tcp::socket socket, size_t context);

    Stream& ws() { return _ws; }

    // The player has joined `room`: reads its turns until the connection fails,
    // then runs the leave step.
    void startReading(const std::shared_ptr<Player>& player, const std::shared_ptr<Room>& room, Lobby& lobby,
                      std::string forwardedFor);

    // Any thread; the player's lock is held by the caller.
    bool send(std::string message, std::string& error) override;

    // On the network thread: takes one message of a handed-over batch.
    void enqueue(std::string message);

    // On the network thread: the leave step's close; later sends fail.
    void close();

private:
    // Held while the read loop runs, so that the player and its room outlive it.
    struct Reading {
        std::shared_ptr<Player> player;
        std::shared_ptr<Room> room;
        std::string forwardedFor;
    };

    void readNext();
    void onRead(error_code ec, size_t n);
    // The leave step: the player is over, the socket closed; after a close frame
    // with `code` when one is given.
    void leave(std::optional<websocket::close_code> code = std::nullopt);
    void closeSocket();
    void writeCurrent();
    // The player loses its connection (its room drops it at the next tick).
    void writeFailed(const std::string& text);

    Stream _ws;
    size_t _context;
    std::array<char, 128> _chunk{};  // read buffer: turn messages are tiny
    std::string _message;            // the message read so far
    std::optional<Reading> _reading;
    SendQueue _queue;
    std::weak_ptr<Player> _player;
    std::weak_ptr<Room> _room;
    Lobby* _lobby = nullptr;
    bool _closing = false;  // a close frame is going out: nothing more is written
};

}  // namespace wendle
