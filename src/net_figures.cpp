#include "src/net_figures.h"

#include <atomic>

namespace wendle {
namespace {
std::atomic<uint64_t> gNextFiguresId{1};
}  // namespace

NetFigures::NetFigures() : _id(gNextFiguresId++) {}

NetFigures::Slot& NetFigures::mine() {
    // The calling thread's slot of the object it last added to.
    struct Cached {
        uint64_t owner = 0;
        Slot* slot = nullptr;
    };
    thread_local Cached cached;
    if (cached.owner != _id) {
        auto slot = std::make_unique<Slot>();
        std::lock_guard lock(_slotsLock);
        cached = Cached{_id, slot.get()};
        _slots.push_back(std::move(slot));
    }
    return *cached.slot;
}

void NetFigures::addHandOverDelay(std::chrono::steady_clock::duration d) {
    Slot& slot = mine();
    std::lock_guard lock(slot.lock);
    slot.stats.handOverDelay.add(d);
}

void NetFigures::addRequestToJoined(std::chrono::steady_clock::duration d) {
    Slot& slot = mine();
    std::lock_guard lock(slot.lock);
    slot.stats.requestToJoined.add(d);
}

NetStats NetFigures::read(bool reset) {
    NetStats sum;
    std::lock_guard slotsLock(_slotsLock);
    for (const auto& slot : _slots) {
        std::lock_guard lock(slot->lock);
        sum.merge(slot->stats);
        if (reset) slot->stats = NetStats();
    }
    return sum;
}

NetFigures& netFigures() {
    static NetFigures figures;
    return figures;
}

}  // namespace wendle
