// What the rooms' ticks sent, handed to the network threads: after each pass of a
// scheduler thread, each network thread's share goes over in one batch, since
// waking a thread per message costs more than the message. After a turn's tick on
// a network thread, that thread's own share is written from there at once, and the
// others wait in their threads' inboxes for the next pass to wake those threads.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "src/net.h"

namespace wendle {

class WsConnection;

// Inside ticks (insideTicks()): keeps `message` for `connection`, whose socket is
// on network thread `context`, until the ticks' hand-over (deliver).
void keepForHandOver(size_t context, std::shared_ptr<WsConnection> connection, std::string message);

class HandOver {
public:
    // Opens one eventfd per event loop and waits on it there.
    explicit HandOver(std::shared_ptr<const Contexts> contexts);
    ~HandOver();
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

    // After a scheduler thread's pass, or after a turn's tick on a network thread:
    // the messages for that thread's own connections go to them here, after
    // whatever earlier passes handed to it, and the rest to their threads; a pass
    // also wakes the threads whose inboxes network threads filled. A network thread
    // that hands over must see that a pass follows (RoomScheduler::tickNow wakes the room).
    void deliver();

private:
    struct Batch;
    struct Inbox;
    void waitForBatches(Inbox& inbox);
    static void signal(Inbox& inbox);
    // On the inbox's network thread: gives every batch waiting there to its connections.
    void takeBatches(Inbox& inbox);

    std::shared_ptr<const Contexts> _contexts;  // first: outlives the inboxes' descriptors
    std::vector<std::unique_ptr<Inbox>> _inboxes;
};

}  // namespace wendle
