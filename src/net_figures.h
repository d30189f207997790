// The benchmark's figures of the network threads, counted per thread: each thread
// adds to a slot of its own, under that slot's lock, which only a reader of the
// figures takes besides it. So adding a figure never waits for another network
// thread, and reading sums the slots.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "src/histogram.h"

namespace wendle {

// The benchmark's figures of the network threads.
struct NetFigures {
    // From a pass's hand-over of its messages to the network thread's taking them.
    TimeHistogram handOverDelay;
    // From a player's upgrade request having been read to its having joined a room.
    TimeHistogram requestToJoined;

    void merge(const NetFigures& o) {
        handOverDelay.merge(o.handOverDelay);
        requestToJoined.merge(o.requestToJoined);
    }
};

// The network threads' figures, one slot a thread.
class NetFigureSlots {
public:
    NetFigureSlots();
    NetFigureSlots(const NetFigureSlots&) = delete;
    NetFigureSlots& operator=(const NetFigureSlots&) = delete;

    // On any thread, into that thread's slot.
    void addHandOverDelay(std::chrono::steady_clock::duration d);
    void addRequestToJoined(std::chrono::steady_clock::duration d);
    // The sum of every thread's figures; with reset, every slot starts again empty.
    NetFigures readFigures(bool reset);

private:
    struct Slot {
        std::mutex lock;  // the slot's thread and a reader
        NetFigures figures;
    };
    Slot& mine();

    const uint64_t _id;     // tells this object's slots from an earlier one's at the same place
    std::mutex _slotsLock;  // taken once by each thread, for its first figure, and by readFigures
    std::vector<std::unique_ptr<Slot>> _slots;
};

// The process's figures: what the network threads add, what the stats build prints.
NetFigureSlots& netFigures();

}  // namespace wendle
