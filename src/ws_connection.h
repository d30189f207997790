// A player's WebSocket: the upgrade, the join and the reading of turns, and the
// hand-over of what a pass of room ticks sent to the network threads.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

#include "src/net.h"

namespace wendle {

// Upgrades the connection (the request is read), joins the player to a room and
// reads its turns until the connection fails; then the leave step.
// `requested`: when the request had been read, for the figures.
net::awaitable<void> playerSession(tcp::socket socket, size_t context, http::request<http::string_body> req,
                                   std::shared_ptr<Shared> shared, std::chrono::steady_clock::time_point requested);

// What the scheduler threads' passes sent, handed to the network threads: after
// each pass, each network thread's share goes over in one batch.
class HandOver {
public:
    // Opens one eventfd per event loop and waits on it there.
    explicit HandOver(std::shared_ptr<const Contexts> contexts);
    ~HandOver();
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

    // On a scheduler thread after its pass.
    void deliver();

private:
    struct Batch;
    struct Inbox;
    void waitForBatches(Inbox& inbox);

    std::shared_ptr<const Contexts> _contexts;  // first: outlives the inboxes' descriptors
    std::vector<std::unique_ptr<Inbox>> _inboxes;
};

}  // namespace wendle
