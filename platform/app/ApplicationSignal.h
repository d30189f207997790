// A small multicast callback list for the application layer's events (a window's
// key-down, a gamepad's axis motion, the static gamepad-connected event). Handlers
// run in the order they were added; one added or removed while the signal is being
// dispatched takes effect from the next dispatch, except that a removed handler no
// longer runs.
//
//     window->onKeyDown.add([](int32_t key, int32_t modifier) { ... });
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

template <typename... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;

    // Returns the handler's id, for remove().
    Id add(Handler handler) {
        Id id = ++_lastId;
        _slots.push_back(std::make_shared<Slot>(Slot{id, std::move(handler), true}));
        return id;
    }

    void remove(Id id) {
        for (auto it = _slots.begin(); it != _slots.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->live = false;
                _slots.erase(it);
                return;
            }
        }
    }

    void removeAll() {
        for (auto& s : _slots) s->live = false;
        _slots.clear();
    }

    bool empty() const { return _slots.empty(); }

    void dispatch(Args... args) const {
        auto slots = _slots;  // handlers may add or remove handlers meanwhile
        for (auto& s : slots) {
            if (s->live) s->handler(args...);
        }
    }

private:
    struct Slot {
        Id id;
        Handler handler;
        bool live;
    };
    std::vector<std::shared_ptr<Slot>> _slots;
    Id _lastId = 0;
};

}  // namespace platform
