#include "src/player_session.h"

#include <optional>
#include <string>
#include <string_view>

#include "src/http_answer.h"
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

// The request again as the WebSocket handshake reads it, followed by `after`: its
// request line and the fields the handshake looks at. The rest of it (its body and
// that body's framing among them) was dealt with here, and leaving it out keeps the
// whole within the handshake's small read buffer.
std::string handshakeBytes(const http::request<http::string_body>& req, std::string_view after) {
    std::string out = std::string(req.method_string()) + " " + std::string(req.target()) + " HTTP/" +
                      std::to_string(req.version() / 10) + "." + std::to_string(req.version() % 10) + "\r\n";
    for (const auto& field : req) {
        switch (field.name()) {
        case http::field::host:
        case http::field::connection:
        case http::field::upgrade:
        case http::field::sec_websocket_key:
        case http::field::sec_websocket_version:
        case http::field::expect:
            out.append(field.name_string()).append(": ").append(field.value()).append("\r\n");
            break;
        default: break;
        }
    }
    out.append("\r\n").append(after);
    return out;
}

}  // namespace

net::awaitable<void> playerSession(tcp::socket socket, size_t context, http::request<http::string_body> req,
                                   std::string after, std::shared_ptr<Shared> shared,
                                   std::chrono::steady_clock::time_point requested) {
    const bool head = isHead(req);
    std::optional<std::string_view> origin = headerValue(req, "Origin");
    if (!originAllowed(origin, std::string_view(req[http::field::host]))) {
        http::response<http::string_body> res{http::status::forbidden, req.version()};
        res.set(http::field::server, SERVER_TOKEN);
        res.set(http::field::content_type, "text/plain; charset=utf-8");
        res.body() = "Forbidden\n";
        res.keep_alive(false);
        res.prepare_payload();
        if (head) dropBodyForHead(res);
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
    // The handshake's answer, a refusal included, names this server and no library;
    // a refusal ends the connection, and one to HEAD has no body.
    conn->ws().set_option(websocket::stream_base::decorator([head](websocket::response_type& res) {
        res.set(http::field::server, SERVER_TOKEN);
        if (res.result() == http::status::switching_protocols) return;
        res.keep_alive(false);
        if (head) dropBodyForHead(res);
    }));
    const std::string handshake = handshakeBytes(req, after);
    req = {};  // nothing more of the request is needed
    after = {};
    if (auto [ec] = co_await conn->ws().async_accept(net::buffer(handshake), AS_TUPLE); ec) {
        logLine("upgrade:" + ec.message());
        co_return;
    }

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
