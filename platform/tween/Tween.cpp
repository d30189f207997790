// The tween engine; see Tween.h.
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/display/DisplayObject.h"

namespace platform {

namespace ease {
double linear(double t) { return t; }
// Most of the move comes early: t = 0.5 gives 1 - 2^-5 = 0.96875.
double expoOut(double t) { return t >= 1.0 ? 1.0 : 1.0 - std::pow(2.0, -10.0 * t); }
// The formula gives 2^-10 at t = 0, so zero is returned outright there.
double expoIn(double t) { return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0)); }
// Equals 2t - t², so t = 0.5 gives 0.75.
double quadOut(double t) { return -t * (t - 2.0); }
double quadIn(double t) { return t * t; }
}  // namespace ease

Tween& Tween::delay(double seconds) {
    // Negative delays become zero and NaN or infinite ones count as zero, so the start time in
    // update stays a real number.
    _delay = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    return *this;
}

Tween& Tween::ease(Ease curve) {
    // A null curve falls back to the default, so update calls _ease without checking it.
    _ease = curve ? curve : ease::expoOut;
    return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
    _onComplete = std::move(fn);
    return *this;
}

Tween& Tween::onUpdate(std::function<void()> fn) {
    _onUpdate = std::move(fn);
    return *this;
}

Tweens& Tweens::global() {
    static Tweens engine;
    return engine;
}

Tween& Tweens::add(const void* id, std::weak_ptr<void> owner, bool hasOwner, double seconds,
                   std::vector<TweenProperty> properties, bool overwrite) {
    // Earlier tweens are only marked, not erased, because an update may be walking its copy of the
    // list; update and stop erase them later, and they get no completion. A null id overwrites
    // nothing.
    if (overwrite && id) {
        for (auto& t : _tweens)
            if (t->_id == id) t->_finished = true;
    }
    auto t = std::make_shared<Tween>();
    t->_id = id;
    t->_owner = std::move(owner);
    t->_hasOwner = hasOwner;
    t->_properties = std::move(properties);
    t->_created = _now;
    // Sanitized like the delay; a zero duration finishes on the first update after the delay.
    t->_duration = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    _tweens.push_back(t);
    return *t;
}

Tween& Tweens::tween(std::weak_ptr<void> target, double seconds, std::vector<TweenProperty> properties, bool overwrite) {
    // A target already gone gives a null id and no owner, so the tween is neither ended by a dead
    // owner nor overwritten by later tweens.
    auto strong = target.lock();
    const void* id = strong.get();
    return add(id, std::move(target), id != nullptr, seconds, std::move(properties), overwrite);
}

Tween& Tweens::tween(const std::shared_ptr<DisplayObject>& target, double seconds,
                     const std::vector<std::pair<std::string, double>>& properties, bool overwrite) {
    std::vector<TweenProperty> props;
    // Raw pointer captures: the tween ends before it touches a dead target.
    DisplayObject* o = target.get();
    for (const auto& [name, to] : properties) {
        TweenProperty p;
        p.to = to;
        if (name == "x") p = {[o] { return o->x(); }, [o](double v) { o->setX(v); }, to};
        else if (name == "y") p = {[o] { return o->y(); }, [o](double v) { o->setY(v); }, to};
        else if (name == "alpha") p = {[o] { return o->alpha(); }, [o](double v) { o->setAlpha(v); }, to};
        else if (name == "scaleX") p = {[o] { return o->scaleX(); }, [o](double v) { o->setScaleX(v); }, to};
        else if (name == "scaleY") p = {[o] { return o->scaleY(); }, [o](double v) { o->setScaleY(v); }, to};
        else if (name == "rotation") p = {[o] { return o->rotation(); }, [o](double v) { o->setRotation(v); }, to};
        else if (name == "width") p = {[o] { return o->width(); }, [o](double v) { o->setWidth(v); }, to};
        else if (name == "height") p = {[o] { return o->height(); }, [o](double v) { o->setHeight(v); }, to};
        else throw std::invalid_argument("Cannot tween property \"" + name + "\" of a display object");
        props.push_back(std::move(p));
    }
    // The target's address becomes the id that stop, pause and resume look up, and its control
    // block decides when the tween ends.
    return tween(std::weak_ptr<void>(target), seconds, std::move(props), overwrite);
}

Tween& Tweens::tweenValues(std::weak_ptr<void> target, double seconds, std::vector<double> from, std::vector<double> to,
                           std::function<void(const std::vector<double>&)> setter, bool overwrite) {
    if (from.size() != to.size()) throw std::invalid_argument("tweenValues needs as many start values as end values");
    // Each value is one property whose setter stores it; the last one hands the group on.
    auto values = std::make_shared<std::vector<double>>(from);
    auto group = std::make_shared<std::function<void(const std::vector<double>&)>>(std::move(setter));
    std::vector<TweenProperty> props;
    for (size_t i = 0; i < from.size(); ++i) {
        double start = from[i];
        bool last = i + 1 == from.size();
        // The getter returns the fixed start instead of reading the target, so _from equals from.
        props.push_back({[start] { return start; },
                         [values, group, i, last](double v) {
                             (*values)[i] = v;
                             if (last && *group) (*group)(*values);
                         },
                         to[i]});
    }
    return tween(std::move(target), seconds, std::move(props), overwrite);
}

void Tweens::finish(Tween& t, bool runCompletion, std::vector<std::function<void()>>& completions) {
    t._finished = true;
    // The completion is moved out and then cleared, so it runs at most once even if finish is
    // reached again.
    if (runCompletion && t._onComplete) completions.push_back(std::move(t._onComplete));
    t._onComplete = nullptr;
}

void Tweens::update(double nowSeconds) {
    // A NaN or infinite time leaves the clock and every tween untouched.
    if (!std::isfinite(nowSeconds)) return;
    if (!_clockSet) {
        // Tweens made before the first tick start counting now.
        for (auto& t : _tweens) {
            t->_created = nowSeconds;
            // The pause time moves too, so a later resume adds nothing for the time before the
            // first tick.
            if (t->_pausedAt) t->_pausedAt = nowSeconds;
        }
        _clockSet = true;
    }
    _now = nowSeconds;
    // A copy is walked because setters and onUpdate may start or end tweens, which changes
    // _tweens; tweens added during this step first move at the next update.
    _running = _tweens;
    std::vector<std::function<void()>> completions;
    for (auto& tp : _running) {
        Tween& t = *tp;
        if (t._finished) continue;
        std::shared_ptr<void> owner;
        if (t._hasOwner) {
            owner = t._owner.lock();
            // A dead owner ends the tween without writing values or running its completion.
            if (!owner) {
                t._finished = true;
                continue;
            }
        }
        // Checked after the owner, so a paused tween of a dead target still ends.
        if (t._pausedAt) continue;
        double begin = t._created + t._delay;
        if (_now < begin) continue;
        if (!t._started) {
            t._started = true;
            t._from.clear();
            for (auto& p : t._properties) t._from.push_back(p.get ? p.get() : 0.0);
        }
        // Example: created 10, delay 2, duration 4, now 13 gives progress 0.25; linearly from 0 to
        // 8 that writes 2. A zero duration gives 1 at once.
        double progress = t._duration > 0.0 ? (_now - begin) / t._duration : 1.0;
        bool done = progress >= 1.0;
        // When done the curve is skipped, so the end values are written exactly.
        double k = done ? 1.0 : t._ease(std::max(0.0, progress));
        for (size_t i = 0; i < t._properties.size(); ++i) {
            auto& p = t._properties[i];
            double v = done ? p.to : t._from[i] + (p.to - t._from[i]) * k;
            if (p.set) p.set(v);
        }
        if (t._onUpdate) t._onUpdate();
        if (done) finish(t, true, completions);
    }
    _running.clear();
    // Completions run only after this, so tweens they start are pushed onto the cleaned list and
    // kept.
    std::erase_if(_tweens, [](const std::shared_ptr<Tween>& t) { return t->_finished; });
    // Completions last: they may start new tweens or stop others.
    for (auto& fn : completions) fn();
}

void Tweens::stop(const void* target, bool complete) {
    std::vector<std::function<void()>> completions;
    for (auto& t : _tweens) {
        if (t->_finished || t->_id != target) continue;
        // Values jump to their ends only while the owner lives, but the completion runs either
        // way.
        if (complete) {
            bool alive = !t->_hasOwner || !t->_owner.expired();
            if (alive)
                for (auto& p : t->_properties)
                    if (p.set) p.set(p.to);
        }
        finish(*t, complete, completions);
    }
    std::erase_if(_tweens, [](const std::shared_ptr<Tween>& t) { return t->_finished; });
    for (auto& fn : completions) fn();
}

void Tweens::pause(const void* target) {
    for (auto& t : _tweens)
        if (!t->_finished && t->_id == target && !t->_pausedAt) t->_pausedAt = _now;
}

void Tweens::resume(const void* target) {
    for (auto& t : _tweens) {
        if (t->_finished || t->_id != target || !t->_pausedAt) continue;
        // Example: created 1, paused at 5, resumed at 7 gives created 3, so progress and any
        // remaining delay go on from where they stopped.
        t->_created += _now - *t->_pausedAt;
        t->_pausedAt.reset();
    }
}

bool Tweens::isTweening(const void* target) const {
    // Marked tweens that are not yet erased do not count.
    return std::any_of(_tweens.begin(), _tweens.end(),
                       [target](const std::shared_ptr<Tween>& t) { return !t->_finished && t->_id == target; });
}

void Tweens::clear() {
    // Marked too, in case an update that holds them is running.
    for (auto& t : _tweens) t->_finished = true;
    _tweens.clear();
}

size_t Tweens::size() const {
    // Counts only unfinished tweens, since marked ones can stay in the list until the next update
    // or stop.
    return static_cast<size_t>(std::count_if(_tweens.begin(), _tweens.end(),
                                             [](const std::shared_ptr<Tween>& t) { return !t->_finished; }));
}

}  // namespace platform
