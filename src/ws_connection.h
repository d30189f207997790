// A player's WebSocket: the upgrade, the join and the reading of turns, and the
// hand-over of what a pass of room ticks sent to the network threads.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>

#include "src/net.h"

namespace wendle {

// Upgrades the connection (the request is read), joins the player to a room and
// reads its turns until the connection fails; then the leave step.
// `requested`: when the request had been read, for the figures.
net::awaitable<void> playerSession(tcp::socket socket, size_t context, http::request<http::string_body> req,
                                   std::shared_ptr<Shared> shared, std::chrono::steady_clock::time_point requested);

// On a scheduler thread after its pass: what the pass sent, one post per network thread.
void handOver(const Contexts& contexts);

}  // namespace wendle
