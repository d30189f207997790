// What the scheduler threads' passes sent, handed to the network threads: after
// each pass, each network thread's share goes over in one batch, since waking a
// thread per message costs more than the message.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "src/net.h"

namespace wendle {

class WsConnection;

// On a scheduler thread, inside a pass: keeps `message` for `connection`, whose
// socket is on network thread `context`, until the pass's hand-over (deliver).
void keepForHandOver(size_t context, std::shared_ptr<WsConnection> connection, std::string message);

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
