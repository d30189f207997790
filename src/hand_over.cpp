#include "src/hand_over.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <system_error>

#include "src/net_figures.h"
#include "src/ws_connection.h"

namespace wendle {
namespace {

// What one scheduler thread's current pass has sent, per network thread.
struct Outgoing {
    std::shared_ptr<WsConnection> connection;
    std::string message;
};
thread_local std::vector<std::vector<Outgoing>> tOutbox;

}  // namespace

void keepForHandOver(size_t context, std::shared_ptr<WsConnection> connection, std::string message) {
    if (tOutbox.size() <= context) tOutbox.resize(context + 1);
    tOutbox[context].push_back(Outgoing{std::move(connection), std::move(message)});
}

struct HandOver::Batch {
    std::vector<Outgoing> items;
    std::chrono::steady_clock::time_point posted;
    Batch* next = nullptr;
};

// One network thread's incoming batches: a stack that scheduler threads push on
// with a compare-and-swap, and an eventfd that wakes the thread's event loop when
// the stack was empty. Neither side ever waits for a lock the other holds.
struct HandOver::Inbox {
    explicit Inbox(net::io_context& context) : wakeUp(context) {
        int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (fd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
        wakeUp.assign(fd);
    }
    std::atomic<Batch*> head{nullptr};
    // Batches were pushed by a network thread without waking this one: the next
    // scheduler pass does.
    std::atomic<bool> unsignalled{false};
    net::posix::stream_descriptor wakeUp;
    uint64_t count = 0;  // what the eventfd read gives
};

HandOver::HandOver(std::shared_ptr<const Contexts> contexts) : _contexts(std::move(contexts)) {
    for (const auto& context : *_contexts) {
        _inboxes.push_back(std::make_unique<Inbox>(*context));
        waitForBatches(*_inboxes.back());
    }
}

HandOver::~HandOver() {
    for (auto& inbox : _inboxes)
        for (Batch* b = inbox->head.exchange(nullptr); b;) {
            std::unique_ptr<Batch> owned(b);
            b = b->next;
        }
}

void HandOver::deliver() {
    const auto now = std::chrono::steady_clock::now();
    // On a network thread (after a turn's tick there) the other threads' shares are
    // left unsignalled: waking a thread for each turn would cost more than the
    // messages, and the next scheduler pass, at most a millisecond away, signals them.
    std::optional<size_t> own;
    for (size_t i = 0; i < _contexts->size() && !own; ++i)
        if ((*_contexts)[i]->get_executor().running_in_this_thread()) own = i;
    for (size_t i = 0; i < _inboxes.size(); ++i) {
        Inbox& inbox = *_inboxes[i];
        if (i >= tOutbox.size() || tOutbox[i].empty()) {
            if (!own && inbox.unsignalled.load() && inbox.unsignalled.exchange(false)) signal(inbox);
            continue;
        }
        if (own == i) {
            takeBatches(inbox);  // what came before goes first
            for (auto& out : tOutbox[i]) out.connection->enqueue(std::move(out.message));
            tOutbox[i].clear();
            continue;
        }
        auto batch = std::make_unique<Batch>();
        batch->items.reserve(tOutbox[i].size());
        batch->items.swap(tOutbox[i]);
        batch->posted = now;
        Batch* b = batch.release();
        Batch* head = inbox.head.load();
        do {
            b->next = head;
        } while (!inbox.head.compare_exchange_weak(head, b));
        if (own)
            inbox.unsignalled = true;
        else if (head == nullptr || inbox.unsignalled.exchange(false))
            signal(inbox);  // the first since the thread last looked, or after unsignalled ones
    }
}

void HandOver::signal(Inbox& inbox) {
    const uint64_t one = 1;
    ssize_t written = ::write(inbox.wakeUp.native_handle(), &one, sizeof one);
    (void)written;  // fails only when the counter is full: it is awake then
}

// On the inbox's network thread.
void HandOver::waitForBatches(Inbox& inbox) {
    inbox.wakeUp.async_read_some(net::buffer(&inbox.count, sizeof inbox.count), [this, &inbox](error_code ec, size_t) {
        if (ec == net::error::operation_aborted) return;
        takeBatches(inbox);  // none, when a turn's tick on this thread took them first
        waitForBatches(inbox);
    });
}

void HandOver::takeBatches(Inbox& inbox) {
    // Cleared before taking: a batch pushed after this is either taken now or
    // marked again, so none is left without a signal to come.
    inbox.unsignalled = false;
    // Pushed latest first: take them in the order they were sent.
    std::vector<std::unique_ptr<Batch>> batches;
    for (Batch* b = inbox.head.exchange(nullptr); b; b = b->next) batches.emplace_back(b);
    if (batches.empty()) return;
    const auto now = std::chrono::steady_clock::now();
    for (const auto& b : batches) netFigures().addHandOverDelay(now - b->posted);
    for (auto it = batches.rbegin(); it != batches.rend(); ++it)
        for (auto& out : (*it)->items) out.connection->enqueue(std::move(out.message));
}

}  // namespace wendle
