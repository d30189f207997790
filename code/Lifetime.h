// What a callback handed to something longer-lived (a sound channel, an animation, a
// gamepad) checks before it runs. Its owner holds a Lifetime, and guard(f) gives f
// back wrapped so that it does nothing once the owner has gone; f may then capture
// the owner's this. Unlike weak_from_this it works in constructors, before any
// shared_ptr owns the object, and it does not keep the owner alive.
//
// The check comes before f runs, not during it: an f that may end its owner (as
// Instructions::proceed replaces its screen) touches nothing of the owner after that.
#pragma once

#include <memory>
#include <utility>

class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    template <typename F>
    auto guard(F f) const {
        return [alive = std::weak_ptr<const char>(_token), f = std::move(f)](auto&&... args) {
            if (!alive.expired()) f(std::forward<decltype(args)>(args)...);
        };
    }

private:
    std::shared_ptr<const char> _token = std::make_shared<const char>();
};
