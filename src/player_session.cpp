#include "src/player_session.h"

#include <optional>
#include <string>
#include <string_view>

#include "src/http_util.h"
#include "src/lobby.h"
#include "src/log.h"
#include "src/net_figures.h"
#include "src/random.h"
#include "src/ws_connection.h"

namespace wendle {
namespace {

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
