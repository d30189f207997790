// Runs the rooms' loops without a thread per room. A scheduler thread ticks only
// the rooms that are due: one that was woken (a join, a player over or gone) or
// whose next step or message time has come. A tick it skips would have changed
// nothing, so rooms behave as if ticked every millisecond while idle rooms cost
// nothing; with no room due, the thread sleeps until one is. A turn does not wait
// for a scheduler thread: the thread that read it runs the room's next tick at once
// (tickNow), as a tick of the loop that came early.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "src/histogram.h"

namespace wendle {

class Room;

// True while this thread runs room ticks: on a scheduler thread, or on the thread
// that read a turn while it runs the room's tick and the pass hook after it. What
// the ticks send then waits for the hook's hand-over.
bool insideTicks();

// With the room's lock held: one tick of the room loop at `now` (ms), or at the
// room's last tick time when `now` is older (a tick that began its pass before
// another thread ticked the room), so that the room's time never runs backwards.
// True when the tick leaves the scheduler something to do at once: the loop ended,
// players were dropped from a room still open, or the next tick is due now.
bool tickRoomAt(Room& room, int64_t now);

// The benchmark's figures of the room ticks.
struct SchedulerFigures {
    uint64_t ticks = 0;
    uint64_t passes = 0;
    TimeHistogram lateness;  // how long after its pass was meant to start each tick started
    TimeHistogram tickHold;  // how long each tick held its room's lock

    void merge(const SchedulerFigures& o) {
        ticks += o.ticks;
        passes += o.passes;
        lateness.merge(o.lateness);
        tickHold.merge(o.tickHold);
    }
};

// What a room's loop tells its owner, on a scheduler thread with no lock held.
struct RoomEvents {
    // The loop has ended (the room closed, or no player is left).
    std::function<void(const std::shared_ptr<Room>&)> finished;
    // A broadcast dropped players from the room, which is still open.
    std::function<void(const std::shared_ptr<Room>&)> spaceFreed;
};

// Which rooms one scheduler thread ticks, and when: a room handed in by add (woken
// or started) ticks at the next pass, any other when its nextDueAt comes. Not
// thread-safe: its thread (or a test, with a clock of its own) drives it.
class TickQueue {
public:
    void add(std::shared_ptr<Room> room);
    // Appends to `out` the rooms to tick at `now` (ms), each once: those added since
    // the last call and those whose due time has come.
    void takeDue(int64_t now, std::vector<std::shared_ptr<Room>>& out);
    // After a room's tick at `now` (its lock released): schedules the next one from
    // its nextDueAt, or forgets the room when its loop has ended.
    void ticked(const std::shared_ptr<Room>& room, int64_t now, bool running);
    // A room taken but not ticked (its lock was busy): it is due again at the next pass.
    void putBack(const std::shared_ptr<Room>& room);
    // The earliest time (ms) at which a room falls due; none when nothing waits.
    std::optional<int64_t> nextDue();
    bool hasAdded() const { return !_added.empty(); }

private:
    struct Entry {
        int64_t due;
        std::shared_ptr<Room> room;
        bool operator>(const Entry& o) const { return due > o.due; }
    };
    std::vector<std::shared_ptr<Room>> _added;
    std::vector<Entry> _heap;  // min-heap on due; an entry counts while due == room's scheduledDue
};

class RoomScheduler {
public:
    // realTime: the threads ask for real-time priority (preferRealTime).
    RoomScheduler(unsigned threads, RoomEvents events, bool realTime = false);
    ~RoomScheduler();
    RoomScheduler(const RoomScheduler&) = delete;
    RoomScheduler& operator=(const RoomScheduler&) = delete;

    // Starts a room's loop: logs "Room started" and ticks it at the next pass.
    void start(const std::shared_ptr<Room>& room);
    // Asks for a tick of the room at the next pass (within about a millisecond).
    void wake(const std::shared_ptr<Room>& room);
    // With the room's lock held (`roomLock`, after a change such as a stored turn):
    // runs the room's next tick at once on this thread, which is only that tick
    // coming earlier; then lets go of the lock and runs the pass hook here, so that
    // what the tick sent is handed over without a hop through a scheduler thread.
    // Then wakes the room, so that a pass follows: it does what the tick left to
    // do, and the hook there wakes the threads whose messages this one left in
    // their inboxes. A room whose loop has not started or has ended is not ticked.
    void tickNow(const std::shared_ptr<Room>& room, std::unique_lock<std::mutex> roomLock);
    // Stops the threads (rooms are left as they are). Called by the destructor.
    void stop();
    // Runs on each scheduler thread at the end of every pass that ticked a room,
    // and after each tickNow on its thread, with no lock held: where the
    // connections hand over what the ticks sent, in one go per pass rather than one
    // wake-up of a network thread per message.
    void setAfterPass(std::function<void()> hook);

    // The figures of every thread; with reset, each thread's start again empty in
    // the same step, so that no tick goes uncounted between a read and a reset.
    SchedulerFigures readFigures(bool reset);

private:
    struct Shard;
    struct Pass;
    // A shard thread's loop: each pass waits for its time, takes the rooms due,
    // ticks them, runs the hook, reports the events and adds its figures.
    void run(Shard& shard);
    // Paces the passes a millisecond apart, or sleeps while no room is due; false
    // when the scheduler stops.
    bool waitForPass(Shard& shard, std::chrono::steady_clock::time_point& nominal);
    // Sleeps until a room falls due or is woken, when none falls due by `nominal`
    // (then moved to the wake-up); false when it did not sleep.
    bool sleepUntilDue(Shard& shard, std::chrono::steady_clock::time_point& nominal);
    // Moves the woken rooms into the queue and takes the rooms due this pass.
    void takeDue(Shard& shard, Pass& pass);
    // Ticks them, those whose lock is busy last, and those still busy next pass.
    void tickDue(Shard& shard, Pass& pass);
    // One room's tick under its lock, when the lock is free (or, `last`, put back);
    // false when it was busy and not `last`.
    bool tickRoom(Shard& shard, Pass& pass, const std::shared_ptr<Room>& room, bool last);
    void runAfterPass();
    void reportEvents(Pass& pass);
    static void recordFigures(Shard& shard, Pass& pass);
    static void push(Shard& shard, const std::shared_ptr<Room>& room);

    RoomEvents _events;
    bool _realTime;
    // Read by every pass and every turn's tick: atomic, so that no thread waits for
    // another that was preempted while it held a lock over the hook.
    std::atomic<std::shared_ptr<const std::function<void()>>> _afterPass;
    std::vector<std::unique_ptr<Shard>> _shards;
    std::atomic<unsigned> _nextShard{0};
    std::atomic<bool> _stopping{false};
};

}  // namespace wendle
