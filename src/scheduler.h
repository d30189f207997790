// Runs the rooms' loops without a thread per room. A scheduler thread wakes about
// every millisecond and ticks only the rooms that are due: one that was woken (a
// turn, a join, a player over or gone) or whose next step or message time has come.
// A tick it skips would have changed nothing, so rooms behave as if ticked every
// millisecond while idle rooms cost nothing.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace wendle {

class Room;

// Milliseconds since the Unix epoch, the room loop's tick time.
int64_t wallClockMs();

// True on a thread of a RoomScheduler, that is inside a room tick or a pass hook.
bool onSchedulerThread();

// Tick lateness: how long after its millisecond boundary each room tick started.
struct SchedulerStats {
    uint64_t ticks = 0;
    uint64_t passes = 0;
    // Histogram of lateness in 10-microsecond buckets; the last bucket holds the rest.
    std::vector<uint64_t> latenessBuckets;
    double latenessPercentileMs(double p) const;
};

class RoomScheduler {
public:
    // onFinished runs on a scheduler thread, with no lock held, after a room's loop
    // has ended (closed, or no player left).
    RoomScheduler(unsigned threads, std::function<void(const std::shared_ptr<Room>&)> onFinished);
    ~RoomScheduler();
    RoomScheduler(const RoomScheduler&) = delete;
    RoomScheduler& operator=(const RoomScheduler&) = delete;

    // Starts a room's loop: logs "Room started" and ticks it from the next millisecond.
    void start(const std::shared_ptr<Room>& room);
    // Asks for a tick of the room at the next millisecond.
    void wake(const std::shared_ptr<Room>& room);
    // Stops the threads (rooms are left as they are). Called by the destructor.
    void stop();
    // Runs on each scheduler thread at the end of every pass that ticked a room,
    // with no lock held: where the connections hand over what the ticks sent, in
    // one go per pass rather than one wake-up of a network thread per message.
    void setAfterPass(std::function<void()> hook);

    SchedulerStats stats() const;
    void resetStats();

private:
    struct Shard;
    void run(Shard& shard);

    std::function<void(const std::shared_ptr<Room>&)> _onFinished;
    std::mutex _hookLock;
    std::shared_ptr<const std::function<void()>> _afterPass;
    std::vector<std::unique_ptr<Shard>> _shards;
    std::atomic<unsigned> _nextShard{0};
    std::atomic<bool> _stopping{false};
};

}  // namespace wendle
