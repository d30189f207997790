// One coroutine per TCP connection serves its HTTP requests; a request for "/ws"
// hands the socket to a player coroutine and this one ends.
//
// Limits, so that clients that open connections and send nothing cannot use up the
// process's descriptors: a whole request must arrive within headerLimit of the
// connection's start (or of the first bytes of a later request), and a connection
// may stay idle between requests for idleLimit, and the client must take more of a
// response within writeLimit of the last bytes it took (one that stops reading loses
// the connection, and with it the file's descriptor; a slow one gets the whole file
// when it keeps up with its receive window, as src/write_watch.cpp says). A 503 for
// want of descriptors closes the connection too. A player's socket, once handed
// over, has none of them: players may send nothing for long,
// and their writes have a bounded queue of their own.
//
// Framing: a request whose body's end cannot be known (a Transfer-Encoding that does
// not end in "chunked") is answered 400 and the connection closed, so that nothing
// after its header is taken for a request; an HTTP/1.1 request without a Host, or
// any with several or a malformed one, is 400; an absolute-form target
// ("http://host/path") is served as the path it names, its host taking Host's place.
#include "src/http_session.h"

#include <ctime>
#include <optional>
#include <string>
#include <tuple>

#include "src/file_range_body.h"
#include "src/http_answer.h"
#include "src/http_util.h"
#include "src/log.h"
#include "src/player_session.h"
#include "src/static_files.h"
#include "src/write_watch.h"

namespace wendle {
namespace {

// Writes a response a piece at a time under a WriteWatch: the client must take
// some of it within every `limit`. `headOnly`: the answer to HEAD, its header alone,
// whatever body it has.
template <class Body>
net::awaitable<error_code> writeResponse(beast::tcp_stream& stream, http::response<Body>& res,
                                         std::chrono::milliseconds limit, bool headOnly) {
    res.set(http::field::server, SERVER_TOKEN);
    http::response_serializer<Body> serializer{res};
    serializer.split(headOnly);  // stops after the header
    WriteWatch watch(stream.socket(), limit);
    error_code ec;
    while (!ec && !(headOnly ? serializer.is_header_done() : serializer.is_done())) {
        std::tie(ec, std::ignore) = co_await http::async_write_some(stream, serializer, AS_TUPLE);
        // The watch may have given up while this piece's completion waited to run.
        if (!ec && watch.expired()) ec = beast::error::timeout;
    }
    co_return ec;
}

// A short plain-text answer after which the connection closes; `head`: to HEAD.
net::awaitable<void> writeRefusal(beast::tcp_stream& stream, http::status status, std::string body,
                                  std::chrono::milliseconds limit, bool head) {
    http::response<http::string_body> res{status, 11};
    res.set(http::field::content_type, "text/plain; charset=utf-8");
    res.body() = std::move(body);
    res.keep_alive(false);
    res.prepare_payload();
    co_await writeResponse(stream, res, limit, head);
}

struct Refusal {
    http::status status;
    std::string body;
};

Refusal badRequest() { return {http::status::bad_request, "400 Bad Request\n"}; }

// The framing rules a request's header must keep before anything else is done
// with it; none when it keeps them. An absolute-form target is rewritten here into
// the origin-form one it names, with Host set to its authority.
std::optional<Refusal> checkFraming(http::request<http::string_body>& req) {
    std::optional<std::string> codings;  // every Transfer-Encoding line, in order
    for (const auto& field : req) {
        if (field.name() != http::field::transfer_encoding) continue;
        codings = codings ? *codings + "," : std::string();
        *codings += std::string_view(field.value());
    }
    if (codings) {
        switch (classifyTransferEncoding(*codings)) {
            case TransferCoding::UNFRAMED: return badRequest();
            case TransferCoding::UNSUPPORTED: return Refusal{http::status::not_implemented, "501 Not Implemented\n"};
            case TransferCoding::CHUNKED: break;
        }
    }
    size_t hosts = req.count(http::field::host);
    if (hosts > 1 || (hosts == 0 && req.version() >= 11)) return badRequest();
    if (hosts == 1 && !isHostValue(std::string_view(req[http::field::host]))) return badRequest();
    std::string_view target(req.target());
    if (isAbsoluteForm(target)) {
        auto absolute = parseAbsoluteTarget(target);
        if (!absolute) return badRequest();
        req.target(absolute->originForm);
        req.set(http::field::host, absolute->authority);
    }
    return std::nullopt;
}

net::awaitable<void> writeStatic(beast::tcp_stream& stream, const http::request<http::string_body>& req,
                                 const Shared& shared, bool& keepAlive) {
    StaticRequest sr;
    sr.method = std::string_view(req.method_string());
    sr.target = std::string_view(req.target());
    if (auto it = req.find(http::field::if_modified_since); it != req.end()) sr.ifModifiedSince = it->value();
    if (auto it = req.find(http::field::range); it != req.end()) sr.range = it->value();
    if (auto it = req.find(http::field::if_range); it != req.end()) sr.ifRange = it->value();
    StaticResponse out = serveStatic(shared.staticRootFd, sr);
    // An HTTP/1.0 request that names a Transfer-Encoding has framing its sender may
    // read otherwise: it is answered, and the connection ends.
    keepAlive = req.keep_alive() && !out.closes &&
                !(req.version() < 11 && req.find(http::field::transfer_encoding) != req.end());

    auto fill = [&](auto& res) {
        for (auto& [name, value] : out.headers) res.set(name, value);
        res.set(http::field::date, httpDate(std::time(nullptr)));
        res.keep_alive(keepAlive);
    };
    // HEAD: every answer, of a file or not, is written without its body.
    const bool head = isHead(req);
    if (out.hasFile) {
        // Exactly the bytes the headers announce, read from the file as they go out.
        http::response<FileRangeBody> res{static_cast<http::status>(out.status), req.version()};
        fill(res);
        res.body() = {std::move(out.file), out.offset, out.length};
        res.prepare_payload();
        error_code ec = co_await writeResponse(stream, res, shared.writeLimit, head);
        if (ec) keepAlive = false;
        // The length is already sent: the client must see the answer cut short.
        if (ec == http::error::short_read)
            logLine("http: " + out.path + " came up short (the file shrank while it was sent); connection closed");
        co_return;
    }
    http::response<http::string_body> res{static_cast<http::status>(out.status), req.version()};
    fill(res);
    if (out.status != 304) {  // a 304 has no body and no length
        res.body() = std::move(out.body);
        res.prepare_payload();
    }
    if (co_await writeResponse(stream, res, shared.writeLimit, head)) keepAlive = false;
}

bool isPlayerPath(std::string_view target) { return target.substr(0, target.find('?')) == "/ws"; }

// The client went away or a limit closed the connection: nothing to answer.
bool isQuietEnd(const error_code& ec) {
    return ec == http::error::end_of_stream || ec == net::error::eof || ec == net::error::connection_reset ||
           ec == net::error::operation_aborted || ec == beast::error::timeout;
}

}  // namespace

net::awaitable<void> httpSession(tcp::socket socket, size_t context, std::shared_ptr<Shared> shared) {
    beast::tcp_stream stream(std::move(socket));
    beast::flat_buffer buffer;
    for (bool first = true;; first = false) {
        if (!first && buffer.size() == 0) {
            // Between requests: the next one must begin within the idle limit.
            stream.expires_after(shared->idleLimit);
            auto [ec, n] = co_await stream.async_read_some(buffer.prepare(1024), AS_TUPLE);
            if (ec) break;
            buffer.commit(n);
        }
        http::request_parser<http::string_body> parser;
        parser.header_limit(16 * 1024);
        parser.body_limit(64 * 1024);
        // The header first, so that its framing is checked before any body is read;
        // the request limit covers header and body together.
        stream.expires_after(shared->headerLimit);
        auto [ec, n] = co_await http::async_read_header(stream, buffer, parser, AS_TUPLE);
        std::optional<Refusal> refusal;
        if (!ec) refusal = checkFraming(parser.get());
        if (!ec && !refusal && !parser.is_done())
            std::tie(ec, n) = co_await http::async_read(stream, buffer, parser, AS_TUPLE);
        stream.expires_never();
        if (ec && !isQuietEnd(ec)) refusal = badRequest();
        // The method is known once the request line has been read, even when a later field fails.
        if (refusal)
            co_await writeRefusal(stream, refusal->status, std::move(refusal->body), shared->writeLimit,
                                  isHead(parser.get()));
        if (ec || refusal) break;
        if (isPlayerPath(std::string_view(parser.get().target()))) {
            // The player's own coroutine owns the socket from here; this frame
            // (and its read buffer and timer) goes away.
            // What the client sent after the request (its first frames) goes with it.
            std::string after = beast::buffers_to_string(buffer.data());
            tcp::socket player = stream.release_socket();
            auto executor = player.get_executor();
            net::co_spawn(executor,
                          playerSession(std::move(player), context, parser.release(), std::move(after), shared,
                                        std::chrono::steady_clock::now()),
                          net::detached);
            co_return;
        }
        bool keepAlive = false;
        co_await writeStatic(stream, parser.get(), *shared, keepAlive);
        if (!keepAlive) break;
    }
    error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
}

}  // namespace wendle
