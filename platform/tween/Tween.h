// platform/tween: the tweens of display objects and sound channels (SoundTween). It
// needs platform/display and platform/sound; the application advances it.
//
// The tween kit: moves numeric values of an object from where they are to given
// ends over a number of seconds, after an optional delay, with an easing curve
// (exponential ease-out unless told otherwise), then calls its completion once.
// The main loop advances it once a frame with update(now).
//
//     platform::tween(sprite, 3.0, {{"alpha", 0.0}}).delay(2.0).onComplete([] { ... });
//     platform::tween(channel, 1.0, {platform::TweenProperty{getVolume, setVolume, 1.0}});
//
// A tween holds its target weakly: when the target dies the tween ends silently.
// A new tween of a target ends the target's earlier tweens (without completion)
// unless overwrite is false.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class DisplayObject;

// Easing curves: progress 0..1 in, eased progress out (0 at 0, 1 at 1).
using Ease = double (*)(double);
namespace ease {
double linear(double t);
double expoOut(double t);  // 1 - 2^(-10 t); exactly 1 at t = 1
double expoIn(double t);
double quadOut(double t);
double quadIn(double t);
}  // namespace ease

// One tweened value: read once when the tween starts, written every update.
struct TweenProperty {
    std::function<double()> get;
    std::function<void(double)> set;
    double to = 0.0;
};

class Tween {
public:
    // Seconds to wait before moving; the start values are read when the wait ends.
    Tween& delay(double seconds);
    Tween& ease(Ease curve);
    // Runs once, after the last values are written; may start new tweens.
    Tween& onComplete(std::function<void()> fn);
    // Runs after each update that wrote values.
    Tween& onUpdate(std::function<void()> fn);

    bool finished() const { return _finished; }

private:
    friend class Tweens;
    const void* _id = nullptr;
    std::weak_ptr<void> _owner;
    bool _hasOwner = false;
    std::vector<TweenProperty> _properties;
    std::vector<double> _from;
    double _created = 0.0;
    double _duration = 0.0;
    double _delay = 0.0;
    Ease _ease = ease::expoOut;
    bool _started = false;
    bool _finished = false;
    std::optional<double> _pausedAt;  // the engine's clock when it was paused
    std::function<void()> _onComplete;
    std::function<void()> _onUpdate;
};

// A set of running tweens with its own clock (seconds, from update).
class Tweens {
public:
    // The one the game's main loop drives.
    static Tweens& global();

    // The returned reference configures the new tween; it stays valid until the next
    // update or stop of this engine.
    Tween& tween(std::weak_ptr<void> target, double seconds, std::vector<TweenProperty> properties,
                 bool overwrite = true);
    // A display object's properties by name: "x", "y", "alpha", "scaleX", "scaleY",
    // "rotation", "width", "height". Throws std::invalid_argument for other names.
    Tween& tween(const std::shared_ptr<DisplayObject>& target, double seconds,
                 const std::vector<std::pair<std::string, double>>& properties, bool overwrite = true);
    // Several values moved together from `from` to `to` (equal lengths), handed to
    // setter after every step; for values that are set as a group (a sound's volume
    // and pan). Throws std::invalid_argument when the lengths differ.
    Tween& tweenValues(std::weak_ptr<void> target, double seconds, std::vector<double> from, std::vector<double> to,
                       std::function<void(const std::vector<double>&)> setter, bool overwrite = true);

    // Advances every tween to now (seconds on any steady clock; the first call only
    // sets the clock). Completions run after all values of this step are written.
    void update(double nowSeconds);
    double now() const { return _now; }

    // Ends the target's tweens; with complete, they first jump to their ends and
    // run their completions.
    void stop(const void* target, bool complete = false);
    template <class T>
    void stop(const std::shared_ptr<T>& target, bool complete = false) { stop(static_cast<const void*>(target.get()), complete); }
    // Holds the target's tweens where they are (their delays too); resume lets them
    // go on from there, as if the time between had not passed.
    void pause(const void* target);
    void resume(const void* target);
    template <class T>
    void pause(const std::shared_ptr<T>& target) { pause(static_cast<const void*>(target.get())); }
    template <class T>
    void resume(const std::shared_ptr<T>& target) { resume(static_cast<const void*>(target.get())); }
    bool isTweening(const void* target) const;
    template <class T>
    bool isTweening(const std::shared_ptr<T>& target) const { return isTweening(static_cast<const void*>(target.get())); }
    // Ends everything without completions.
    void clear();
    size_t size() const;

private:
    Tween& add(const void* id, std::weak_ptr<void> owner, bool hasOwner, double seconds,
               std::vector<TweenProperty> properties, bool overwrite);
    void finish(Tween& t, bool runCompletion, std::vector<std::function<void()>>& completions);

    std::vector<std::shared_ptr<Tween>> _tweens;
    std::vector<std::shared_ptr<Tween>> _running;  // reused per update
    double _now = 0.0;
    bool _clockSet = false;
};

// Shorthands on Tweens::global().
inline Tween& tween(const std::shared_ptr<DisplayObject>& target, double seconds,
                    const std::vector<std::pair<std::string, double>>& properties, bool overwrite = true) {
    return Tweens::global().tween(target, seconds, properties, overwrite);
}
inline Tween& tween(std::weak_ptr<void> target, double seconds, std::vector<TweenProperty> properties,
                    bool overwrite = true) {
    return Tweens::global().tween(std::move(target), seconds, std::move(properties), overwrite);
}

}  // namespace platform
