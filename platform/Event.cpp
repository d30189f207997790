// Listener bookkeeping and dispatch; see Event.h.
#include "platform/Event.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace platform {

namespace {

// Every dispatcher that listens for "enterFrame", in the order it started to.
// Serial numbers tell a live dispatcher from a new one at a reused address.
struct Registered {
    EventDispatcher* dispatcher;
    uint64_t serial;
};

// Never destroyed: objects held by statics (a sprite cache, say) end after this file's
// statics at exit, and each of them still looks itself up here on the way out. Built in
// place in static storage on first use, so no destructor ever runs for it.
std::vector<Registered>& enterFrameList() {
    alignas(std::vector<Registered>) static unsigned char storage[sizeof(std::vector<Registered>)];
    static std::vector<Registered>* list = std::construct_at(reinterpret_cast<std::vector<Registered>*>(storage));
    return *list;
}

uint64_t nextSerial() {
    static uint64_t serial = 0;
    return ++serial;
}

bool isRegistered(const EventDispatcher* d, uint64_t serial) {
    for (const Registered& r : enterFrameList())
        if (r.dispatcher == d && r.serial == serial) return true;
    return false;
}

}  // namespace

EventDispatcher::EventDispatcher() : _serial(nextSerial()) {}

EventDispatcher::~EventDispatcher() {
    auto& list = enterFrameList();
    std::erase_if(list, [this](const Registered& r) { return r.dispatcher == this; });
}

void EventDispatcher::addEventListener(const std::string& type, Listener listener, int priority) {
    if (!listener) return;
    for (const Entry& e : _listeners)
        if (e.type == type && e.listener == listener) return;
    // After every entry of a higher or equal priority.
    auto at = std::find_if(_listeners.begin(), _listeners.end(), [priority](const Entry& e) { return e.priority < priority; });
    _listeners.insert(at, Entry{type, std::move(listener), priority});
    updateEnterFrameRegistration();
}

void EventDispatcher::removeEventListener(const std::string& type, const Listener& listener) {
    std::erase_if(_listeners, [&](const Entry& e) { return e.type == type && e.listener == listener; });
    updateEnterFrameRegistration();
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    return std::any_of(_listeners.begin(), _listeners.end(), [&](const Entry& e) { return e.type == type; });
}

void EventDispatcher::updateEnterFrameRegistration() {
    bool wants = hasEventListener(Event::ENTER_FRAME);
    auto& list = enterFrameList();
    auto it = std::find_if(list.begin(), list.end(), [this](const Registered& r) { return r.dispatcher == this; });
    if (wants && it == list.end()) list.push_back({this, _serial});
    if (!wants && it != list.end()) list.erase(it);
}

void EventDispatcher::runListeners(Event& event) {
    event._currentTarget = this;
    // A snapshot, so that listeners may add and remove listeners; each one is checked
    // against the live list before it runs.
    std::vector<Listener> snapshot;
    for (const Entry& e : _listeners)
        if (e.type == event._type) snapshot.push_back(e.listener);
    for (const Listener& l : snapshot) {
        bool live = std::any_of(_listeners.begin(), _listeners.end(),
                                [&](const Entry& e) { return e.type == event._type && e.listener == l; });
        if (!live) continue;
        (*l)(event);
        if (event._stoppedNow) break;
    }
}

bool EventDispatcher::dispatchEvent(Event& event) {
    // Listeners may drop the last owner of an object on the path (a screen removed
    // from the display list); hold them until the dispatch is over.
    std::vector<std::shared_ptr<EventDispatcher>> keep;
    event._target = this;
    event._stopped = event._stoppedNow = false;
    event._prevented = false;
    EventDispatcher* at = this;
    while (at) {
        if (auto self = at->weak_from_this().lock()) keep.push_back(std::move(self));
        at->runListeners(event);
        if (event._stopped || !event._bubbles) break;
        at = at->eventParent();
    }
    event._currentTarget = nullptr;
    return !event._prevented;
}

void EventDispatcher::broadcastEnterFrame() {
    std::vector<Registered> snapshot = enterFrameList();
    for (const Registered& r : snapshot) {
        if (!isRegistered(r.dispatcher, r.serial)) continue;
        Event event(Event::ENTER_FRAME);
        r.dispatcher->dispatchEvent(event);
    }
}

}  // namespace platform
