// The write watch on a real loopback connection, driven step by step: whether it
// gives up depends on what the client takes, not on a write being in flight.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "src/write_watch.h"

namespace wendle {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

TEST(WriteWatch, GivesUpOnAClientThatTakesNothingEvenBetweenTwoPieces) {
    struct Case {
        const char* name;
        bool clientReads;  // takes each piece as it comes
        bool expired;
    };
    const Case cases[] = {
        {"a client that takes every piece", true, false},
        // Nothing is pending on the socket when the time runs out: the writer has
        // finished a piece and not yet looked again, and must learn of it then.
        {"a client that takes nothing after the first piece", false, true},
    };
    const auto limit = 100ms;
    for (const Case& c : cases) {
        net::io_context ioc;
        tcp::acceptor acceptor(ioc, tcp::endpoint(net::ip::address_v4::loopback(), 0));
        tcp::socket client(ioc);
        client.connect(acceptor.local_endpoint());
        tcp::socket server = acceptor.accept();

        WriteWatch watch(server, limit);
        const std::string piece(1000, 'x');
        const auto start = steady_clock::now();
        net::write(server, net::buffer(piece));
        while (!watch.expired() && steady_clock::now() - start < 8 * limit) {
            ioc.run_for(10ms);
            if (!c.clientReads) continue;
            std::string taken(client.available(), '\0');
            if (!taken.empty()) net::read(client, net::buffer(taken));
            net::write(server, net::buffer(piece));
        }
        EXPECT_EQ(watch.expired(), c.expired) << c.name;
        if (c.expired) {
            EXPECT_GE(steady_clock::now() - start, limit) << c.name << ": not before the limit";
        }
    }
}

// The process is held up (its event loop does not run) for longer than the limit
// while the client goes on taking what was sent: once the loop runs again, what the
// client took in the meantime is progress as of then, and the watch does not give up.
TEST(WriteWatch, AHoldUpOfTheServerDoesNotCutAClientThatKeptUp) {
    const auto limit = 100ms;
    net::io_context ioc;
    tcp::acceptor acceptor(ioc, tcp::endpoint(net::ip::address_v4::loopback(), 0));
    tcp::socket client(ioc);
    client.connect(acceptor.local_endpoint());
    tcp::socket server = acceptor.accept();
    const std::string piece(1000, 'x');
    auto takeAndSend = [&] {
        std::string taken(client.available(), '\0');
        if (!taken.empty()) net::read(client, net::buffer(taken));
        net::write(server, net::buffer(piece));
    };

    WriteWatch watch(server, limit);
    for (int i = 0; i < 3; ++i) ioc.run_for(10ms), takeAndSend();
    // Sent just before the hold-up, taken (acknowledged) during it.
    takeAndSend();
    std::this_thread::sleep_for(limit * 3 / 2);
    for (auto until = steady_clock::now() + 3 * limit; !watch.expired() && steady_clock::now() < until;)
        ioc.run_for(10ms), takeAndSend();
    EXPECT_FALSE(watch.expired());
}

}  // namespace
}  // namespace wendle
