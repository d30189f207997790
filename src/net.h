// What the network side's files share: the Asio and Beast names, the network
// threads' event loops, and what every session needs to reach. Included only by
// the sources of wendle_net, whose precompiled header holds Beast.
#pragma once

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <memory>
#include <vector>

namespace wendle {

class Lobby;

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using beast::error_code;

inline constexpr auto AS_TUPLE = net::as_tuple(net::use_awaitable);

// One event loop per network thread; a connection lives on one of them.
using Contexts = std::vector<std::unique_ptr<net::io_context>>;

struct Shared {
    Lobby& lobby;
    int staticRootFd;
    std::chrono::milliseconds headerLimit;  // for a whole request, header and body
    std::chrono::milliseconds idleLimit;    // between two requests on one connection
    std::chrono::milliseconds writeLimit;   // for the client to take some of a response
};

}  // namespace wendle
