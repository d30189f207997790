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
// A thread that has fallen behind still rests this long before its next pass, so
// that at real-time priority it never takes a whole core from the network threads.
constexpr auto MIN_REST = std::chrono::microseconds(100);

}  // namespace

void preferRealTime() {
    sched_param param{};
    param.sched_priority = 1;
    (void)pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

bool onSchedulerThread() { return tSchedulerThread; }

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
    // The woken rooms, a stack linked through Room::wakeNext: a wake pushes with
    // one compare-and-swap and never waits for the shard thread.
    std::atomic<Room*> incoming{nullptr};
    // Waiting past the next pass: a wake must notify. Set and cleared under lock.
    std::atomic<bool> sleeping{false};
    std::mutex lock;  // guards the condition variable's waits and the stats
    std::condition_variable wakeUp;
    TickQueue queue;        // shard thread only
    std::thread thread;
    SchedulerStats stats;
};

RoomScheduler::RoomScheduler(unsigned threads, RoomEvents events, bool realTime)
    : _events(std::move(events)), _realTime(realTime) {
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
    for (auto& shard : _shards) {
        if (shard->thread.joinable()) shard->thread.join();
        // Rooms still listed as woken hold themselves: let them go.
        for (Room* room = shard->incoming.exchange(nullptr); room;) {
            Room* next = room->wakeNext;
            room->wakeSelf.reset();
            room = next;
        }
    }
}

void RoomScheduler::push(Shard& shard, const std::shared_ptr<Room>& room) {
    room->wakeSelf = room;
    Room* head = shard.incoming.load();
    do {
        room->wakeNext = head;
    } while (!shard.incoming.compare_exchange_weak(head, room.get()));
    if (shard.sleeping.load()) {
        // Taking the lock once makes sure the thread is inside its wait (or past
        // it); notifying after letting go spares it waking into a held lock.
        { std::lock_guard lock(shard.lock); }
        shard.wakeUp.notify_one();
    }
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
    push(*_shards[index], room);
}

void RoomScheduler::wake(const std::shared_ptr<Room>& room) {
    int index = room->schedulerShard;
    if (index < 0) return;  // not started: its first tick is already due
    if (room->wakeRequested.exchange(true)) return;  // already queued
    push(*_shards[static_cast<size_t>(index)], room);
}

void RoomScheduler::run(Shard& shard) {
    using namespace std::chrono;
    tSchedulerThread = true;
    pthread_setname_np(pthread_self(), "wendle-tick");
    if (_realTime) preferRealTime();
    auto nominal = steady_clock::now();  // when the coming pass is meant to start
    std::vector<std::shared_ptr<Room>> woken, toTick, busy, finished, freed;
    // This pass's (lateness, lock hold) of each tick, added to the stats at its end.
    std::vector<std::pair<steady_clock::duration, steady_clock::duration>> samples;
    while (!_stopping) {
        nominal += milliseconds(1);
        auto before = steady_clock::now();
        if (nominal < before - milliseconds(2)) nominal = before;  // fell behind: do not catch up
        bool slept = false;
        if (shard.incoming.load() == nullptr && !shard.queue.hasAdded()) {
            // Nobody woke a room: when no room falls due by the next pass, sleep
            // until one does, or until a wake. A wake pushes first and then looks
            // at `sleeping`; this sets `sleeping` first and then looks at the
            // list, so one of the two sees the other.
            std::optional<int64_t> due = shard.queue.nextDue();
            std::optional<steady_clock::time_point> target;
            if (due) {
                auto wall = system_clock::now().time_since_epoch();
                target = before + duration_cast<steady_clock::duration>(milliseconds(*due) - wall);
            }
            if (!target || *target > nominal) {
                auto woke = [&] { return shard.incoming.load() != nullptr || _stopping; };
                std::unique_lock lock(shard.lock);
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
        if (_stopping) break;
        if (!slept) {
            if (nominal > before)
                std::this_thread::sleep_until(nominal);
            else
                std::this_thread::sleep_for(MIN_REST);
        }

        int64_t now = wallClockMs();
        // The stack holds the latest wake first; the queue takes them in order.
        for (Room* room = shard.incoming.exchange(nullptr); room;) {
            Room* next = room->wakeNext;
            woken.push_back(std::move(room->wakeSelf));
            room->wakeRequested = false;  // last, and before the tick: a later wake queues it again
            room = next;
        }
        for (auto it = woken.rbegin(); it != woken.rend(); ++it) shard.queue.add(std::move(*it));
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
            const auto started = steady_clock::now();
            ++ticked;
            if (room->isRunning()) room->tick(now);
            const bool running = room->isRunning();
            const bool spaceFreed = std::exchange(room->spaceFreed, false);
            lock.unlock();
            samples.emplace_back(started - nominal, steady_clock::now() - started);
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
        ++shard.stats.passes;
        shard.stats.ticks += ticked;
        for (const auto& [late, hold] : samples) {
            shard.stats.lateness.add(late);
            shard.stats.tickHold.add(hold);
        }
        samples.clear();
    }
}

SchedulerStats RoomScheduler::stats() const {
    SchedulerStats out;
    for (const auto& shard : _shards) {
        std::lock_guard lock(shard->lock);
        out.ticks += shard->stats.ticks;
        out.passes += shard->stats.passes;
        out.lateness.merge(shard->stats.lateness);
        out.tickHold.merge(shard->stats.tickHold);
    }
    return out;
}

void RoomScheduler::resetStats() {
    for (auto& shard : _shards) {
        std::lock_guard lock(shard->lock);
        shard->stats.ticks = shard->stats.passes = 0;
        shard->stats.lateness.reset();
        shard->stats.tickHold.reset();
    }
}

}  // namespace wendle
