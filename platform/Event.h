// Events and the objects that dispatch them: display objects, sound channels, the
// stage. A listener is a shared handle (`Listener`) that the dispatcher keeps by
// identity: removing takes the same handle that was added, so one function bound
// twice gives two listeners and a copied handle removes the original.
//
//     auto onFrame = platform::listener([this](platform::Event&) { step(); });
//     addEventListener(platform::Event::ENTER_FRAME, onFrame);
//     ...
//     removeEventListener(platform::Event::ENTER_FRAME, onFrame);
//
// "enterFrame" reaches every dispatcher that listens for it, on the stage or not:
// the main loop calls EventDispatcher::broadcastEnterFrame() once a frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class EventDispatcher;

class Event {
public:
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* ADDED = "added";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* SOUND_COMPLETE = "soundComplete";
    static constexpr const char* FULLSCREEN = "fullScreen";

    explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
        : _type(std::move(type)), _bubbles(bubbles), _cancelable(cancelable) {}
    virtual ~Event() = default;

    const std::string& type() const { return _type; }
    bool bubbles() const { return _bubbles; }
    bool cancelable() const { return _cancelable; }
    // Set by dispatchEvent: the object the event was sent to, and the one whose
    // listeners run now (an ancestor while the event bubbles). Valid during dispatch.
    EventDispatcher* target() const { return _target; }
    EventDispatcher* currentTarget() const { return _currentTarget; }

    // No further objects receive the event; the current one's listeners still run.
    void stopPropagation() { _stopped = true; }
    // Not even the remaining listeners of the current object run.
    void stopImmediatePropagation() { _stopped = _stoppedNow = true; }
    // Only for cancelable events.
    void preventDefault() { if (_cancelable) _prevented = true; }
    bool isDefaultPrevented() const { return _prevented; }

private:
    friend class EventDispatcher;
    std::string _type;
    bool _bubbles;
    bool _cancelable;
    bool _stopped = false;
    bool _stoppedNow = false;
    bool _prevented = false;
    EventDispatcher* _target = nullptr;
    EventDispatcher* _currentTarget = nullptr;
};

// Sent to the stage when the window enters or leaves full-screen mode.
class FullScreenEvent : public Event {
public:
    FullScreenEvent(std::string type, bool bubbles, bool cancelable, bool fullScreen, bool interactive)
        : Event(std::move(type), bubbles, cancelable), fullScreen(fullScreen), interactive(interactive) {}
    bool fullScreen;
    bool interactive;
};

using ListenerFunction = std::function<void(Event&)>;
// A listener's identity is this pointer; keep it to remove the listener again.
using Listener = std::shared_ptr<const ListenerFunction>;

inline Listener listener(ListenerFunction fn) { return std::make_shared<const ListenerFunction>(std::move(fn)); }

class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
public:
    EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher();

    // Adding a handle that is already registered for the type does nothing. Listeners
    // of higher priority run first; equal priorities run in the order they were added.
    // A listener added during a dispatch first hears the next event.
    void addEventListener(const std::string& type, Listener listener, int priority = 0);
    // A listener removed during a dispatch does not run any more, not even for the
    // event being dispatched. A handle that was never added is ignored.
    void removeEventListener(const std::string& type, const Listener& listener);
    bool hasEventListener(const std::string& type) const;
    // Runs the listeners of this object, then, when the event bubbles, those of each
    // ancestor in turn (eventParent). Returns false when a listener prevented the
    // default action of a cancelable event. The dispatcher is kept alive meanwhile
    // when it is owned by a shared_ptr.
    bool dispatchEvent(Event& event);
    bool dispatchEvent(Event&& event) { return dispatchEvent(event); }

    // Sends one "enterFrame" event to every dispatcher that listens for it, in the
    // order they started listening. Dispatchers that start listening meanwhile wait
    // for the next frame; those destroyed or unsubscribed meanwhile are skipped.
    static void broadcastEnterFrame();

protected:
    // The next object a bubbling event visits; display objects return their parent.
    virtual EventDispatcher* eventParent() const { return nullptr; }

private:
    struct Entry {
        std::string type;
        Listener listener;
        int priority;
    };
    void runListeners(Event& event);
    void updateEnterFrameRegistration();

    std::vector<Entry> _listeners;
    uint64_t _serial;
};

}  // namespace platform
