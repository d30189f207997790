// Each shard thread keeps a min-heap of the rooms' next due times and a list of
// woken rooms. A heap entry is current only while its time equals the room's
// scheduledDue, so entries left behind by an earlier wake are skipped when popped.
#include "src/scheduler.h"

#include <algorithm>
#include <chrono>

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

struct RoomScheduler::Shard {
    struct Entry {
        int64_t due;
        std::shared_ptr<Room> room;
        bool operator>(const Entry& o) const { return due > o.due; }
    };
    std::mutex lock;  // guards incoming and the stats
    std::vector<std::shared_ptr<Room>> incoming;
    std::vector<Entry> heap;  // shard thread only
    std::thread thread;
    uint64_t ticks = 0, passes = 0;
    std::vector<uint64_t> buckets = std::vector<uint64_t>(LATENESS_BUCKETS, 0);
};

RoomScheduler::RoomScheduler(unsigned threads, std::function<void(const std::shared_ptr<Room>&)> onFinished)
    : _onFinished(std::move(onFinished)) {
    threads = std::max(1u, threads);
    for (unsigned i = 0; i < threads; ++i) _shards.push_back(std::make_unique<Shard>());
    for (auto& shard : _shards) shard->thread = std::thread([this, s = shard.get()] { run(*s); });
}

RoomScheduler::~RoomScheduler() { stop(); }

void RoomScheduler::stop() {
    _stopping = true;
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
}

void RoomScheduler::wake(const std::shared_ptr<Room>& room) {
    int index = room->schedulerShard;
    if (index < 0) return;  // not started: its first tick is already due
    if (room->wakeRequested.exchange(true)) return;  // already queued
    Shard& shard = *_shards[static_cast<size_t>(index)];
    std::lock_guard lock(shard.lock);
    shard.incoming.push_back(room);
}

void RoomScheduler::run(Shard& shard) {
    using namespace std::chrono;
    tSchedulerThread = true;
    preferRealTime();
    auto nominal = steady_clock::now();
    std::vector<std::shared_ptr<Room>> woken, toTick, finished;
    std::vector<uint64_t> localBuckets(LATENESS_BUCKETS, 0);
    while (!_stopping) {
        nominal += milliseconds(1);
        auto before = steady_clock::now();
        if (nominal < before - milliseconds(2)) nominal = before;  // fell behind: do not catch up
        if (nominal > before)
            std::this_thread::sleep_until(nominal);
        else
            std::this_thread::sleep_for(MIN_REST);

        int64_t now = wallClockMs();
        {
            std::lock_guard lock(shard.lock);
            woken.swap(shard.incoming);
        }
        toTick.clear();
        for (auto& room : woken) {
            room->wakeRequested = false;  // before the tick: a later wake queues it again
            if (!room->inPass) {
                room->inPass = true;
                toTick.push_back(room);
            }
        }
        woken.clear();
        while (!shard.heap.empty() && shard.heap.front().due <= now) {
            std::pop_heap(shard.heap.begin(), shard.heap.end(), std::greater<>());
            Shard::Entry entry = std::move(shard.heap.back());
            shard.heap.pop_back();
            if (entry.due == entry.room->scheduledDue && !entry.room->inPass) {
                entry.room->inPass = true;
                toTick.push_back(std::move(entry.room));
            }
        }

        uint64_t ticked = 0;
        for (auto& room : toTick) {
            room->inPass = false;
            if (room->loopEnded) continue;  // woken after its loop ended
            auto late = duration_cast<microseconds>(steady_clock::now() - nominal).count();
            size_t bucket = std::min<size_t>(static_cast<size_t>(std::max<int64_t>(late, 0) / 10), LATENESS_BUCKETS - 1);
            ++localBuckets[bucket];
            ++ticked;
            bool running;
            int64_t due;
            {
                std::lock_guard lock(room->Lock);
                if (room->isRunning()) room->tick(now);
                running = room->isRunning();
                due = room->nextDueAt;
            }
            if (!running) {
                room->scheduledDue = -1;
                room->loopEnded = true;
                finished.push_back(room);
                continue;
            }
            room->scheduledDue = std::max(due, now + 1);
            shard.heap.push_back(Shard::Entry{room->scheduledDue, room});
            std::push_heap(shard.heap.begin(), shard.heap.end(), std::greater<>());
        }
        toTick.clear();
        if (ticked) {
            std::shared_ptr<const std::function<void()>> hook;
            {
                std::lock_guard lock(_hookLock);
                hook = _afterPass;
            }
            if (hook) (*hook)();
        }
        for (auto& room : finished) _onFinished(room);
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
