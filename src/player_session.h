// A player's WebSocket session: the upgrade, the join, and then the connection's
// reading of turns (src/ws_connection.h).
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "src/net.h"

namespace wendle {

// Upgrades the connection (the request is read), joins the player to a room and
// reads its turns until the connection fails; then the leave step. `after`: the
// bytes that came after the request in the same read, the client's first frames.
// `requested`: when the request had been read, for the figures.
net::awaitable<void> playerSession(tcp::socket socket, size_t context, http::request<http::string_body> req,
                                   std::string after, std::shared_ptr<Shared> shared,
                                   std::chrono::steady_clock::time_point requested);

}  // namespace wendle
