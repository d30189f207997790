// Each shard thread keeps a min-heap of the rooms' next due times and a list of
// woken rooms. A heap entry is current only while its time equals the scheduledDue
// of the room's slot, so entries left behind by an earlier wake are skipped when popped.
// A thread with nothing due sleeps on a condition variable, which a wake notifies
// only then: while passes run every millisecond a wake costs no system call.
#include "src/scheduler.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <pthread.h>

#include "src/log.h"
#include "src/real_time.h"
#include "src/room.h"
#include "src/tick_clock.h"

namespace wendle {

using std::chrono::steady_clock;

namespace {
thread_local bool tInsideTicks = false;
// A thread that has fallen behind still rests this long before its next pass, so
// that at real-time priority it never takes a whole core from the network threads.
constexpr auto MIN_REST = std::chrono::microseconds(100);

}  // namespace

bool insideTicks() { return tInsideTicks; }

bool tickRoomAt(Room& room, int64_t now) {
    Room::SchedulerSlot& slot = room.schedulerSlot;
    now = std::max(now, slot.lastTickAt);
    slot.lastTickAt = now;
    room.tick(now);
    // Nothing else can make the room due sooner than the scheduler has it: a tick
    // moves a step's time or a message's only later, except for these.
    return !room.isRunning() || slot.spaceFreed || slot.nextDueAt.load() <= now + 1;
}

void TickQueue::add(std::shared_ptr<Room> room) { _added.push_back(std::move(room)); }

void TickQueue::takeDue(int64_t now, std::vector<std::shared_ptr<Room>>& out) {
    auto take = [&out](std::shared_ptr<Room> room) {
        // Already taken, or woken after its loop ended.
        if (room->schedulerSlot.inPass || room->schedulerSlot.loopEnded) return;
        room->schedulerSlot.inPass = true;
        out.push_back(std::move(room));
    };
    for (auto& room : _added) take(std::move(room));
    _added.clear();
    while (!_heap.empty() && _heap.front().due <= now) {
        std::pop_heap(_heap.begin(), _heap.end(), std::greater<>());
        Entry entry = std::move(_heap.back());
        _heap.pop_back();
        if (entry.due == entry.room->schedulerSlot.scheduledDue) take(std::move(entry.room));
    }
}

void TickQueue::ticked(const std::shared_ptr<Room>& room, int64_t now, bool running) {
    room->schedulerSlot.inPass = false;
    if (!running) {
        room->schedulerSlot.scheduledDue = -1;
        room->schedulerSlot.loopEnded = true;
        return;
    }
    room->schedulerSlot.scheduledDue = std::max(room->schedulerSlot.nextDueAt.load(), now + 1);
    _heap.push_back(Entry{room->schedulerSlot.scheduledDue, room});
    std::push_heap(_heap.begin(), _heap.end(), std::greater<>());
}

void TickQueue::putBack(const std::shared_ptr<Room>& room) {
    room->schedulerSlot.inPass = false;
    _added.push_back(room);
}

std::optional<int64_t> TickQueue::nextDue() {
    // Entries left behind by an earlier wake are dropped here rather than waited for.
    while (!_heap.empty() && _heap.front().due != _heap.front().room->schedulerSlot.scheduledDue) {
        std::pop_heap(_heap.begin(), _heap.end(), std::greater<>());
        _heap.pop_back();
    }
    if (_heap.empty()) return std::nullopt;
    return _heap.front().due;
}

struct RoomScheduler::Shard {
    // The woken rooms, a stack linked through their slots' wakeNext: a wake pushes with
    // one compare-and-swap and never waits for the shard thread.
    std::atomic<Room*> incoming{nullptr};
    // Waiting past the next pass: a wake must notify. Set and cleared under lock.
    std::atomic<bool> sleeping{false};
    std::mutex lock;  // guards the condition variable's waits and the figures
    std::condition_variable wakeUp;
    TickQueue queue;        // shard thread only
    std::thread thread;
    SchedulerFigures figures;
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
            Room* next = room->schedulerSlot.wakeNext;
            room->schedulerSlot.wakeSelf.reset();
            room = next;
        }
    }
}

void RoomScheduler::push(Shard& shard, const std::shared_ptr<Room>& room) {
    room->schedulerSlot.wakeSelf = room;
    Room* head = shard.incoming.load();
    do {
        room->schedulerSlot.wakeNext = head;
    } while (!shard.incoming.compare_exchange_weak(head, room.get()));
    if (shard.sleeping.load()) {
        // Taking the lock once makes sure the thread is inside its wait (or past
        // it); notifying after letting go spares it waking into a held lock.
        { std::lock_guard lock(shard.lock); }
        shard.wakeUp.notify_one();
    }
}

void RoomScheduler::setAfterPass(std::function<void()> hook) {
    _afterPass.store(hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr);
}

void RoomScheduler::start(const std::shared_ptr<Room>& room) {
    unsigned index = _nextShard++ % _shards.size();
    room->schedulerSlot.shard = static_cast<int>(index);
    room->schedulerSlot.wakeRequested = true;
    logLine("Room started " + room->Id);
    push(*_shards[index], room);
}

void RoomScheduler::wake(const std::shared_ptr<Room>& room) {
    int index = room->schedulerSlot.shard;
    if (index < 0) return;  // not started: its first tick is already due
    if (room->schedulerSlot.wakeRequested.exchange(true)) return;  // already queued
    push(*_shards[static_cast<size_t>(index)], room);
}

void RoomScheduler::tickNow(const std::shared_ptr<Room>& room, std::unique_lock<std::mutex> roomLock) {
    // Not started: its first tick is already due. Ended: nothing is ticked any more.
    if (room->schedulerSlot.shard < 0 || !room->isRunning()) return;
    const bool wasInside = std::exchange(tInsideTicks, true);
    tickRoomAt(*room, tickClockMs());
    roomLock.unlock();
    runAfterPass();
    tInsideTicks = wasInside;
    // Always: the pass that ticks it again also wakes the network threads whose
    // players' messages the hook left waiting, and does whatever the tick left to do.
    wake(room);
}

// One pass's rooms and figures, kept from pass to pass so that its lists keep
// their capacity.
struct RoomScheduler::Pass {
    steady_clock::time_point nominal;  // when the pass is meant to start
    int64_t now = 0;                   // its tick time (ms)
    std::vector<std::shared_ptr<Room>> woken, toTick, busy, finished, freed;
    // (lateness, lock hold) of each tick, added to the figures at the pass's end.
    std::vector<std::pair<steady_clock::duration, steady_clock::duration>> samples;
    uint64_t ticked = 0;
};

void RoomScheduler::run(Shard& shard) {
    tInsideTicks = true;
    pthread_setname_np(pthread_self(), "wendle-tick");
    preferScheduling(_realTime);
    Pass pass;
    pass.nominal = steady_clock::now();
    while (waitForPass(shard, pass.nominal)) {
        pass.now = tickClockMs();
        takeDue(shard, pass);
        tickDue(shard, pass);
        if (pass.ticked) runAfterPass();
        reportEvents(pass);
        recordFigures(shard, pass);
    }
}

bool RoomScheduler::waitForPass(Shard& shard, steady_clock::time_point& nominal) {
    using std::chrono::milliseconds;
    if (_stopping) return false;
    nominal += milliseconds(1);
    const auto before = steady_clock::now();
    if (nominal < before - milliseconds(2)) nominal = before;  // fell behind: do not catch up
    const bool woken = shard.incoming.load() != nullptr || shard.queue.hasAdded();
    const bool slept = !woken && sleepUntilDue(shard, nominal);
    if (_stopping) return false;
    if (!slept) {
        if (nominal > before)
            std::this_thread::sleep_until(nominal);
        else
            std::this_thread::sleep_for(MIN_REST);
    }
    return true;
}

bool RoomScheduler::sleepUntilDue(Shard& shard, steady_clock::time_point& nominal) {
    // Nobody woke a room: when no room falls due by the next pass, sleep until one
    // does, or until a wake. A wake pushes first and then looks at `sleeping`; this
    // sets `sleeping` first and then looks at the list, so one of the two sees the
    // other.
    std::optional<int64_t> due = shard.queue.nextDue();
    std::optional<steady_clock::time_point> target;
    if (due) target = tickClock().steadyAt(*due);
    if (target && *target <= nominal) return false;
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
    return true;
}

void RoomScheduler::takeDue(Shard& shard, Pass& pass) {
    // The stack holds the latest wake first; the queue takes them in order.
    for (Room* room = shard.incoming.exchange(nullptr); room;) {
        Room* next = room->schedulerSlot.wakeNext;
        pass.woken.push_back(std::move(room->schedulerSlot.wakeSelf));
        room->schedulerSlot.wakeRequested = false;  // last, and before the tick: a later wake queues it again
        room = next;
    }
    for (auto it = pass.woken.rbegin(); it != pass.woken.rend(); ++it) shard.queue.add(std::move(*it));
    pass.woken.clear();
    pass.toTick.clear();
    shard.queue.takeDue(pass.now, pass.toTick);
}

void RoomScheduler::tickDue(Shard& shard, Pass& pass) {
    // A room whose lock is taken (a join examining it, a turn being stored) is not
    // waited for while the others are due: it is tried again at the end of the
    // pass, and then left for the next pass.
    pass.ticked = 0;
    pass.busy.clear();
    for (auto& room : pass.toTick)
        if (!tickRoom(shard, pass, room, false)) pass.busy.push_back(room);
    for (auto& room : pass.busy) tickRoom(shard, pass, room, true);
    pass.busy.clear();
    pass.toTick.clear();
}

bool RoomScheduler::tickRoom(Shard& shard, Pass& pass, const std::shared_ptr<Room>& room, bool last) {
    std::unique_lock lock(room->Lock, std::try_to_lock);
    if (!lock.owns_lock()) {
        if (!last) return false;
        shard.queue.putBack(room);
        return true;
    }
    const auto started = steady_clock::now();
    ++pass.ticked;
    if (room->isRunning()) tickRoomAt(*room, pass.now);
    const bool running = room->isRunning();
    const bool spaceFreed = std::exchange(room->schedulerSlot.spaceFreed, false);
    lock.unlock();
    pass.samples.emplace_back(started - pass.nominal, steady_clock::now() - started);
    shard.queue.ticked(room, pass.now, running);
    if (!running)
        pass.finished.push_back(room);
    else if (spaceFreed)
        pass.freed.push_back(room);
    return true;
}

void RoomScheduler::runAfterPass() {
    if (auto hook = _afterPass.load()) (*hook)();
}

void RoomScheduler::reportEvents(Pass& pass) {
    for (auto& room : pass.freed)
        if (_events.spaceFreed) _events.spaceFreed(room);
    pass.freed.clear();
    for (auto& room : pass.finished)
        if (_events.finished) _events.finished(room);
    pass.finished.clear();
}

void RoomScheduler::recordFigures(Shard& shard, Pass& pass) {
    std::lock_guard lock(shard.lock);
    ++shard.figures.passes;
    shard.figures.ticks += pass.ticked;
    for (const auto& [late, hold] : pass.samples) {
        shard.figures.lateness.add(late);
        shard.figures.tickHold.add(hold);
    }
    pass.samples.clear();
}

SchedulerFigures RoomScheduler::readFigures(bool reset) {
    SchedulerFigures sum;
    for (auto& shard : _shards) {
        std::lock_guard lock(shard->lock);
        sum.merge(shard->figures);
        if (reset) shard->figures = SchedulerFigures();
    }
    return sum;
}

}  // namespace wendle
