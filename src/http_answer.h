// What every HTTP answer of the server has in common, whichever part writes it (the
// static files, the refusals, the WebSocket handshake): the product it names, and
// no body in an answer to HEAD, which the client would take for the start of the
// next answer on a kept-alive connection.
#pragma once

#include <string_view>

#include "src/net.h"

namespace wendle {

// The Server field of every answer; never the name of a library the server is built on.
inline constexpr std::string_view SERVER_TOKEN = "wendle-server";

inline bool isHead(const http::request<http::string_body>& req) { return req.method() == http::verb::head; }

// Makes a prepared answer the one for HEAD: the fields GET would get, Content-Length
// included, and no body.
inline void dropBodyForHead(http::response<http::string_body>& res) {
    res.content_length(res.body().size());
    res.body().clear();
}

}  // namespace wendle
