/*
 * Holds the network threads' figures in per-thread slots. The first figure a thread adds to an
 * object allocates that thread's slot under the list lock and caches it in a thread-local. Later
 * adds take only that slot's own lock. Reading takes the list lock and each slot's lock in turn,
 * summing the slots.
 */
#include "src/net_figures.h"

#include <atomic>

namespace wendle {
namespace {
// Ids start at 1, so the cache's initial owner of 0 never matches any object.
std::atomic<uint64_t> gNextFiguresId{1};
}  // namespace

NetFigureSlots::NetFigureSlots() : _id(gNextFiguresId++) {}

NetFigureSlots::Slot& NetFigureSlots::mine() {
    // The calling thread's slot of the object it last added to.
    struct Cached {
        uint64_t owner = 0;
        Slot* slot = nullptr;
    };
    thread_local Cached cached;
    // A thread's first figure, or its first since adding to another object, makes a new slot and
    // replaces the cached one.
    if (cached.owner != _id) {
        auto slot = std::make_unique<Slot>();
        std::lock_guard lock(_slotsLock);
        cached = Cached{_id, slot.get()};
        _slots.push_back(std::move(slot));
    }
    return *cached.slot;
}

void NetFigureSlots::addHandOverDelay(std::chrono::steady_clock::duration d) {
    Slot& slot = mine();
    std::lock_guard lock(slot.lock);
    slot.figures.handOverDelay.add(d);
}

void NetFigureSlots::addRequestToJoined(std::chrono::steady_clock::duration d) {
    Slot& slot = mine();
    std::lock_guard lock(slot.lock);
    slot.figures.requestToJoined.add(d);
}

NetFigures NetFigureSlots::readFigures(bool reset) {
    NetFigures sum;
    std::lock_guard slotsLock(_slotsLock);
    for (const auto& slot : _slots) {
        std::lock_guard lock(slot->lock);
        sum.merge(slot->figures);
        // Cleared under the same lock as the merge, so no add falls between the two and is lost.
        if (reset) slot->figures = NetFigures();
    }
    return sum;
}

NetFigureSlots& netFigures() {
    static NetFigureSlots slots;
    return slots;
}

}  // namespace wendle
