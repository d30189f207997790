// One TCP connection's HTTP requests: static files, or the hand-over of the
// socket to a player for "/ws".
#pragma once

#include <cstddef>
#include <memory>

#include "src/net.h"

namespace wendle {

// Serves requests until the client ends the connection, a limit closes it, or a
// request for "/ws" takes the socket. `context`: the network thread's index.
net::awaitable<void> httpSession(tcp::socket socket, size_t context, std::shared_ptr<Shared> shared);

}  // namespace wendle
