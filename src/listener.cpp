// The listening socket and the network threads: one acceptor on the first event
// loop deals the new connections out to the loops round-robin, each to an HTTP
// session of its own.
#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <thread>

#include <pthread.h>

#include "src/event_loop.h"
#include "src/hand_over.h"
#include "src/http_session.h"
#include "src/lobby.h"
#include "src/log.h"
#include "src/net.h"
#include "src/real_time.h"
#include "src/scheduler.h"
#include "src/server.h"

namespace wendle {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr milliseconds FIRST_BACKOFF{5};
constexpr milliseconds MAX_BACKOFF{1000};
constexpr auto LOG_EVERY = std::chrono::seconds(1);

// The accept errors that say the listening socket itself is gone (closed, or not a
// listening socket any more): no later accept can succeed. Every other one passes:
// running out of descriptors or memory, and the network errors already pending on
// the new connection (ENETDOWN, EPROTO, EHOSTUNREACH, ECONNABORTED...), which
// accept(2) asks to be treated like EAGAIN.
bool listenerGone(const error_code& ec) {
    return ec == net::error::bad_descriptor || ec == net::error::not_socket || ec == net::error::invalid_argument ||
           ec == net::error::operation_aborted || ec.value() == EFAULT;
}

// "5ms", "640ms", "1s".
std::string durationText(milliseconds d) {
    if (d.count() % 1000 == 0) return std::to_string(d.count() / 1000) + "s";
    return std::to_string(d.count()) + "ms";
}

// A failing accept (out of descriptors, most likely) is retried after a pause
// that doubles up to a second, and reported at most once a second, so that the
// loop neither spins nor floods the log while the condition lasts. Only a listening
// socket that is gone ends the loop, and with it the server.
net::awaitable<void> acceptLoop(tcp::acceptor& acceptor, const Contexts& contexts, std::shared_ptr<Shared> shared,
                                error_code& failure) {
    net::steady_timer backoff(*contexts[0]);
    milliseconds delay{0};
    std::optional<steady_clock::time_point> lastReported;
    size_t next = 0;
    for (;;) {
        const size_t context = next % contexts.size();
        auto [ec, socket] = co_await acceptor.async_accept(*contexts[context], AS_TUPLE);
        if (ec) {
            if (!listenerGone(ec)) {
                delay = delay.count() == 0 ? FIRST_BACKOFF : std::min(delay * 2, MAX_BACKOFF);
                auto now = steady_clock::now();
                if (!lastReported || now - *lastReported >= LOG_EVERY) {
                    logLine("http: Accept error: " + ec.message() + "; retrying in " + durationText(delay));
                    lastReported = now;
                }
                backoff.expires_after(delay);
                co_await backoff.async_wait(AS_TUPLE);
                continue;
            }
            failure = ec;
            for (auto& ioc : contexts) ioc->stop();
            co_return;
        }
        delay = milliseconds(0);
        ++next;
        error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        // A fixed, modest kernel send buffer: state messages are small, and a client
        // that stops reading then shows up in our own bounded queue soon.
        socket.set_option(net::socket_base::send_buffer_size(64 * 1024), ignored);
        auto executor = socket.get_executor();
        net::co_spawn(executor, httpSession(std::move(socket), context, shared), net::detached);
    }
}

std::optional<unsigned short> parsePort(const std::string& text) {
    unsigned value = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size() || value > 65535) return std::nullopt;
    return static_cast<unsigned short>(value);
}

// Every interface: IPv6 with IPv4 mapped where the host has IPv6, else IPv4.
error_code openAcceptor(tcp::acceptor& acceptor, unsigned short port) {
    error_code ec;
    for (tcp protocol : {tcp::v6(), tcp::v4()}) {
        error_code ignored;
        acceptor.close(ignored);
        acceptor.open(protocol, ec);
        if (ec) continue;
        if (protocol == tcp::v6()) acceptor.set_option(net::ip::v6_only(false), ignored);
        acceptor.set_option(tcp::acceptor::reuse_address(true), ignored);
        acceptor.bind(tcp::endpoint(protocol, port), ec);
        if (ec == net::error::address_family_not_supported || ec.value() == EADDRNOTAVAIL) continue;
        if (ec) return ec;
        acceptor.listen(net::socket_base::max_listen_connections, ec);
        return ec;
    }
    return ec;
}

}  // namespace

int runServer(const ServerOptions& options, Lobby& lobby) {
    auto port = parsePort(options.port);
    if (!port) {
        logLine("listen tcp: lookup tcp/" + options.port + ": unknown port");
        return 1;
    }
    // The scheduler's hand-over may still run after this function returns, so it
    // shares the contexts rather than borrowing them.
    auto contexts = std::make_shared<Contexts>();
    for (unsigned i = 0; i < std::max(1u, options.ioThreads); ++i) {
        contexts->push_back(std::make_unique<net::io_context>(1));
        // An event loop opens its own descriptors (epoll, eventfd, timerfd) for
        // its first timer or socket. Have it do so now: a first connection could
        // come when there are none left, and the loop could not serve it then.
        net::steady_timer opening(*contexts->back());
    }
    tcp::acceptor acceptor(*contexts->front());
    if (error_code ec = openAcceptor(acceptor, *port)) {
        logLine("listen tcp :" + options.port + ": " + ec.message());
        return 1;
    }
    auto shared = std::make_shared<Shared>(Shared{lobby, options.staticRootFd, options.headerLimit, options.idleLimit,
                                                        options.writeLimit});
    auto handOver = std::make_shared<HandOver>(contexts);
    lobby.scheduler().setAfterPass([handOver] { handOver->deliver(); });
    error_code failure;
    net::co_spawn(*contexts->front(), acceptLoop(acceptor, *contexts, shared, failure), net::detached);

    std::vector<net::executor_work_guard<net::io_context::executor_type>> guards;
    for (auto& ioc : *contexts) guards.push_back(net::make_work_guard(*ioc));
    LoopPolling polling;
    polling.lookFor = options.networkLookFor;
    std::vector<std::thread> threads;
    for (size_t i = 1; i < contexts->size(); ++i)
        threads.emplace_back([ioc = (*contexts)[i].get(), realTime = options.realTimeNetwork, polling] {
            pthread_setname_np(pthread_self(), "wendle-net");
            preferScheduling(realTime);
            runEventLoop(*ioc, polling);
        });
    // This thread runs the first loop, and the acceptor, itself: a network thread
    // like the others, whose refusal is theirs, but it keeps the program's name, the
    // process's own (pgrep and kill find the server by it).
    preferScheduling(options.realTimeNetwork, "wendle-net");
    runEventLoop(*contexts->front(), polling);
    for (auto& t : threads) t.join();
    lobby.scheduler().setAfterPass({});
    logLine("accept tcp :" + options.port + ": " + (failure ? failure.message() : std::string("server stopped")));
    return 1;
}

}  // namespace wendle
