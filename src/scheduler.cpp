// Each shard thread keeps a min-heap of the rooms' next due times and a list of
// woken rooms. A heap entry is current only while its time equals the room's
// scheduledDue, so entries left behind by an earlier wake are skipped when popped.
// A thread with nothing due sleeps on a condition variable, which a wake notifies
// only then: while passes run every millisecond a wake costs no system call.
#include "src/scheduler.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <pthread.h>
#include <sched.h>

#include "src/log.h"
#include "src/room.h"

namespace wendle {

int64_t wallClockMs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 1000000;
}

namespace {
thread_local bool tSchedulerThread = false;
constexpr size_t LATENESS_BUCKETS = 2000;  // 10 us each: up to 20 ms, then the last bucket
// A thread that has fallen behind still rests this long before its next pass, so
// that at real-time priority it never takes a whole core from the network threads.
constexpr auto MIN_REST = std::chrono::microseconds(100);

// Ticks are due every millisecond, and on a busy machine an ordinary thread can
// wait several milliseconds for a core after its sleep ends. The lowest real-time
// priority avoids that where the system allows it; elsewhere the thread simply
// keeps the normal policy.
void preferRealTime() {
    sched_param param{};
    param.sched_priority = 1;
    (void)pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}
}  // namespace

bool onSchedulerThread() { return tSchedulerThread; }

double SchedulerStats::latenessPercentileMs(double p) const {
    uint64_t total = 0;
    for (uint64_t n : latenessBuckets) total += n;
    if (total == 0) return 0.0;
    uint64_t want = static_cast<uint64_t>(p / 100.0 * static_cast<double>(total));
    uint64_t seen = 0;
    for (size_t i = 0; i < latenessBuckets.size(); ++i) {
        seen += latenessBuckets[i];
        if (seen > want) return static_cast<double>(i + 1) * 0.01;
    }
    return static_cast<double>(latenessBuckets.size()) * 0.01;
}

void TickQueue::add(std::shared_ptr<Room> room) { _added.push_back(std::move(room)); }

void TickQueue::takeDue(int64_t now, std::vector<std::shared_ptr<Room>>& out) {
    auto take = [&out](std::shared_ptr<Room> room) {
        if (room->inPass || room->loopEnded) return;  // already taken, or woken after its loop ended
        room->inPass = true;
        out.push_back(std::move(room));
    };
    for (auto& room : _added) take(std::move(room));
    _added.clear();
    while (!_heap.empty() && _heap.front().due <= now) {
        std::pop_heap(_heap.begin(), _heap.end(), std::greater<>());
        Entry entry = std::move(_heap.back());
        _heap.pop_back();
        if (entry.due == entry.room->scheduledDue) take(std::move(entry.room));
    }
}

void TickQueue::ticked(const std::shared_ptr<Room>& room, int64_t now, bool running) {
    room->inPass = false;
    if (!running) {
        room->scheduledDue = -1;
        room->loopEnded = true;
        return;
    }
    room->scheduledDue = std::max(room->nextDueAt.load(), now + 1);
    _heap.push_back(Entry{room->scheduledDue, room});
    std::push_heap(_heap.begin(), _heap.end(), std::greater<>());
}

void TickQueue::putBack(const std::shared_ptr<Room>& room) {
    room->inPass = false;
    _added.push_back(room);
}

std::optional<int64_t> TickQueue::nextDue() {
    // Entries left behind by an earlier wake are dropped here rather than waited for.
    while (!_heap.empty() && _heap.front().due != _heap.front().room->scheduledDue) {
        std::pop_heap(_heap.begin(), _heap.end(), std::greater<>());
        _heap.pop_back();
    }
    if (_heap.empty()) return std::nullopt;
    return _heap.front().due;
}

struct RoomScheduler::Shard {
    std::mutex lock;  // guards incoming, sleeping and the stats
    std::condition_variable wakeUp;
    std::vector<std::shared_ptr<Room>> incoming;
    bool sleeping = false;  // waiting past the next pass: a wake must notify
    TickQueue queue;        // shard thread only
    std::thread thread;
    uint64_t ticks = 0, passes = 0;
    std::vector<uint64_t> buckets = std::vector<uint64_t>(LATENESS_BUCKETS, 0);
};

RoomScheduler::RoomScheduler(unsigned threads, RoomEvents events) : _events(std::move(events)) {
    threads = std::max(1u, threads);
    for (unsigned i = 0; i < threads; ++i) _shards.push_back(std::make_unique<Shard>());
    for (auto& shard : _shards) shard->thread = std::thread([this, s = shard.get()] { run(*s); });
}

RoomScheduler::~RoomScheduler() { stop(); }

void RoomScheduler::stop() {
    _stopping = true;
    for (auto& shard : _shards) {
        std::lock_guard lock(shard->lock);
        shard->wakeUp.notify_one();
    }
    for (auto& shard : _shards)
        if (shard->thread.joinable()) shard->thread.join();
}

void RoomScheduler::setAfterPass(std::function<void()> hook) {
    auto shared = hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr;
    std::lock_guard lock(_hookLock);
    _afterPass = std::move(shared);
}

void RoomScheduler::start(const std::shared_ptr<Room>& room) {
    unsigned index = _nextShard++ % _shards.size();
    room->schedulerShard = static_cast<int>(index);
    room->wakeRequested = true;
    logLine("Room started " + room->Id);
    Shard& shard = *_shards[index];
    std::lock_guard lock(shard.lock);
    shard.incoming.push_back(room);
    if (shard.sleeping) shard.wakeUp.notify_one();
}

void RoomScheduler::wake(const std::shared_ptr<Room>& room) {
    int index = room->schedulerShard;
    if (index < 0) return;  // not started: its first tick is already due
    if (room->wakeRequested.exchange(true)) return;  // already queued
    Shard& shard = *_shards[static_cast<size_t>(index)];
    std::lock_guard lock(shard.lock);
    shard.incoming.push_back(room);
    if (shard.sleeping) shard.wakeUp.notify_one();
}

void RoomScheduler::run(Shard& shard) {
    using namespace std::chrono;
    tSchedulerThread = true;
    preferRealTime();
    auto nominal = steady_clock::now();  // when the coming pass is meant to start
    std::vector<std::shared_ptr<Room>> woken, toTick, busy, finished, freed;
    std::vector<uint64_t> localBuckets(LATENESS_BUCKETS, 0);
    while (!_stopping) {
        nominal += milliseconds(1);
        auto before = steady_clock::now();
        if (nominal < before - milliseconds(2)) nominal = before;  // fell behind: do not catch up
        bool slept = false;
        {
            std::unique_lock lock(shard.lock);
            if (shard.incoming.empty() && !shard.queue.hasAdded()) {
                // Nobody woke a room: when no room falls due by the next pass,
                // sleep until one does, or until a wake.
                std::optional<int64_t> due = shard.queue.nextDue();
                auto woke = [&] { return !shard.incoming.empty() || _stopping; };
                std::optional<steady_clock::time_point> target;
                if (due) {
                    auto wall = system_clock::now().time_since_epoch();
                    target = before + duration_cast<steady_clock::duration>(milliseconds(*due) - wall);
                }
                if (!target || *target > nominal) {
                    shard.sleeping = true;
                    bool byWake = true;
                    if (target)
                        byWake = shard.wakeUp.wait_until(lock, *target, woke);
                    else
                        shard.wakeUp.wait(lock, woke);
                    shard.sleeping = false;
                    nominal = byWake ? steady_clock::now() : *target;
                    slept = true;
                }
            }
        }
        if (_stopping) break;
        if (!slept) {
            if (nominal > before)
                std::this_thread::sleep_until(nominal);
            else
                std::this_thread::sleep_for(MIN_REST);
        }

        int64_t now = wallClockMs();
        {
            std::lock_guard lock(shard.lock);
            woken.swap(shard.incoming);
        }
        for (auto& room : woken) {
            room->wakeRequested = false;  // before the tick: a later wake queues it again
            shard.queue.add(std::move(room));
        }
        woken.clear();
        toTick.clear();
        shard.queue.takeDue(now, toTick);

        // A room whose lock is taken (a join examining it, a turn being stored)
        // is not waited for while the others are due: it is tried again at the
        // end of the pass, and then left for the next pass.
        uint64_t ticked = 0;
        auto tickRoom = [&](const std::shared_ptr<Room>& room, bool last) {
            std::unique_lock lock(room->Lock, std::try_to_lock);
            if (!lock.owns_lock()) {
                if (!last) return false;
                shard.queue.putBack(room);
                return true;
            }
            auto late = duration_cast<microseconds>(steady_clock::now() - nominal).count();
            size_t bucket = std::min<size_t>(static_cast<size_t>(std::max<int64_t>(late, 0) / 10), LATENESS_BUCKETS - 1);
            ++localBuckets[bucket];
            ++ticked;
            if (room->isRunning()) room->tick(now);
            const bool running = room->isRunning();
            const bool spaceFreed = std::exchange(room->spaceFreed, false);
            lock.unlock();
            shard.queue.ticked(room, now, running);
            if (!running)
                finished.push_back(room);
            else if (spaceFreed)
                freed.push_back(room);
            return true;
        };
        busy.clear();
        for (auto& room : toTick)
            if (!tickRoom(room, false)) busy.push_back(room);
        for (auto& room : busy) tickRoom(room, true);
        busy.clear();
        toTick.clear();
        if (ticked) {
            std::shared_ptr<const std::function<void()>> hook;
            {
                std::lock_guard lock(_hookLock);
                hook = _afterPass;
            }
            if (hook) (*hook)();
        }
        for (auto& room : freed)
            if (_events.spaceFreed) _events.spaceFreed(room);
        freed.clear();
        for (auto& room : finished)
            if (_events.finished) _events.finished(room);
        finished.clear();

        std::lock_guard lock(shard.lock);
        ++shard.passes;
        if (ticked) {
            shard.ticks += ticked;
            for (size_t i = 0; i < LATENESS_BUCKETS; ++i) {
                shard.buckets[i] += localBuckets[i];
                localBuckets[i] = 0;
            }
        }
    }
}

SchedulerStats RoomScheduler::stats() const {
    SchedulerStats out;
    out.latenessBuckets.assign(LATENESS_BUCKETS, 0);
    for (const auto& shard : _shards) {
        std::lock_guard lock(shard->lock);
        out.ticks += shard->ticks;
        out.passes += shard->passes;
        for (size_t i = 0; i < LATENESS_BUCKETS; ++i) out.latenessBuckets[i] += shard->buckets[i];
    }
    return out;
}

void RoomScheduler::resetStats() {
    for (auto& shard : _shards) {
        std::lock_guard lock(shard->lock);
        shard->ticks = shard->passes = 0;
        std::fill(shard->buckets.begin(), shard->buckets.end(), 0);
    }
}

}  // namespace wendle
