// Sprite player: playback by time, tags, directions and pass counts, and the callbacks.
#include <algorithm>
#include <stdexcept>

#include "korvel/AnimationDirection.h"
#include "lumora/Lumora.h"
#include "platform/Lib.h"

namespace lumora {

namespace {

using korvel::AnimationDirection;

// A function-local static: one clock for every sprite. It stays empty until setClock stores one.
Lumora::Clock& clockFunction() {
    static Lumora::Clock clock;
    return clock;
}

// Two tag-name lists differ when a name of either is missing from the other, or their
// lengths differ.
bool tagListsDiffer(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    // Order is ignored, so ["a","b"] and ["b","a"] do not differ. Checking both ways catches
    // repeats: ["a","a"] and ["a","b"] have the same size, but "b" is missing from the first.
    if (a.size() != b.size()) return true;
    auto contains = [](const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    for (const auto& name : b)
        if (!contains(a, name)) return true;
    for (const auto& name : a)
        if (!contains(b, name)) return true;
    return false;
}

}  // namespace

void Lumora::setClock(Clock clock) { clockFunction() = std::move(clock); }

int32_t Lumora::getTimer() {
    // An empty clock falls back to the platform timer.
    if (const auto& clock = clockFunction()) return clock();
    return platform::Lib::getTimer();
}

Lumora& Lumora::play(std::optional<std::string> tagName, int passes, Finished finished) {
    // A tag is changed only when named, and an unknown name keeps the current range. Playing
    // neither moves to the range's start nor clears the time already spent in the frame.
    if (tagName) set_currentTag(tagName);
    _playing = true;
    // _repeats is kept so that stop can restore the count. With passes 0, the first pass end takes
    // _currentRepeat to -1, which is at most 0, so it stops like 1.
    _currentRepeat = _repeats = passes;
    _onFinished = std::move(finished);
    return *this;
}

Lumora& Lumora::pause() {
    _playing = false;
    return *this;
}

// The finished function is kept, so a later pass end after play is still reported unless play
// replaces it.
Lumora& Lumora::stop() {
    _playing = false;
    set_currentFrame(get_fromFrame());
    _currentRepeat = _repeats;
    return *this;
}

Lumora& Lumora::advance(int ms) {
    if (!_playing) return *this;
    if (ms < 0) throw std::runtime_error("TODO: time value can be negative");
    if (_frames.empty()) return *this;
    // Time accumulates across calls. For example, with 100 ms frames, 30 ms already spent and
    // advance(180): 210 leaves 110 after one step and 10 after a second step, and 10 ms stays in
    // the frame reached.
    _frameTime += ms;
    // Frames of 0 ms consume nothing; a range made only of them would never let go of the
    // time, so the loop gives up after two full passes without consuming any.
    const size_t idleLimit = 2 * _frames.size() + 2;
    size_t idleSteps = 0;
    while (true) {
        const int duration = _frames[size_t(_currentFrame)].duration();
        if (_frameTime <= duration) break;
        _frameTime -= duration;
        // Any frame with a positive duration restarts the count.
        idleSteps = duration > 0 ? 0 : idleSteps + 1;
        if (idleSteps > idleLimit) break;
        nextFrame();
        if (_frames.empty()) break;
    }
    return *this;
}

// Ping-pong steps by _alternatingDirection, which set_currentTag resets to forward. Any other
// direction steps as itself.
Lumora& Lumora::nextFrame() {
    const int dir = get_direction();
    const int d = dir == AnimationDirection::PING_PONG ? _alternatingDirection : dir;
    int candidate = _currentFrame;
    // turned holds the opposite of the stepping direction, used only by ping-pong at a pass end.
    // For a direction that is neither forward nor reverse, candidate stays the current frame and
    // turned stays d.
    int turned = d;
    if (d == AnimationDirection::FORWARD) {
        candidate = _currentFrame + 1;
        turned = AnimationDirection::REVERSE;
    } else if (d == AnimationDirection::REVERSE) {
        candidate = _currentFrame - 1;
        turned = AnimationDirection::FORWARD;
    }

    // For example, moving forward over 2 to 5 from frame 5 gives candidate 6, which ends the pass.
    if (candidate >= get_fromFrame() && candidate <= get_toFrame()) {
        set_currentFrame(candidate);
        return *this;
    }

    // The end of a pass.
    if (_repeats != -1) {
        // For example, with passes 2 the first pass end leaves 1 and playback goes on. The second
        // leaves 0 and playback stops on the last frame shown.
        _currentRepeat -= 1;
        if (_currentRepeat <= 0) {
            _playing = false;
            if (_onFinished) {
                // Run from a copy, so that the function may store a new one through
                // play without destroying itself; what it stored is cleared all the same.
                Finished finished = _onFinished;
                finished();
                _onFinished = nullptr;
            }
            return *this;
        }
    }
    // Ping-pong bounces rather than wrapping. For example, forward at frame 5 of 2 to 5 shows 4
    // next and keeps moving backward, so each end frame is shown once per bounce.
    if (dir == AnimationDirection::PING_PONG) {
        if (turned == AnimationDirection::REVERSE) set_currentFrame(_currentFrame - 1);
        else if (turned == AnimationDirection::FORWARD) set_currentFrame(_currentFrame + 1);
        _alternatingDirection = turned;
    } else if (dir == AnimationDirection::REVERSE) {
        // Reverse wraps to the range's end, and forward and any other direction wrap to its start.
        set_currentFrame(get_toFrame());
    } else {
        set_currentFrame(get_fromFrame());
    }
    return *this;
}

int Lumora::set_currentFrame(int value) {
    if (_frames.empty()) return _currentFrame;
    // For example, with 10 frames a value of 12 shows 9 and -3 shows 0.
    const int index = std::clamp(value, 0, int(_frames.size()) - 1);
    // A bitmap without a picture gets one even when the index does not change; this is how frame 0
    // appears at load.
    if (!_bitmap->bitmapData()) _bitmap->setBitmapData(_frames[size_t(index)].bitmapData);
    // Showing the current frame again runs no callbacks.
    if (index == _currentFrame) return _currentFrame;

    const int previous = _currentFrame;
    _currentFrame = index;
    _bitmap->setBitmapData(_frames[size_t(index)].bitmapData);
    // Copies, so that a callback may push further callbacks without invalidating the walk.
    const auto frameCallbacks = _onFrame;
    for (const auto& callback : frameCallbacks) callback(_currentFrame);

    const auto& previousTags = _frames[size_t(previous)].tags();
    const auto& currentTags = _frames[size_t(_currentFrame)].tags();
    // Tag callbacks run only when the set of tag names changes between the two frames, not on
    // every frame.
    if (tagListsDiffer(previousTags, currentTags)) {
        const auto tagCallbacks = _onTag;
        const std::vector<std::string> names = currentTags;
        for (const auto& callback : tagCallbacks) callback(names);
    }
    return _currentFrame;
}

const std::optional<std::string>& Lumora::set_currentTag(const std::optional<std::string>& name) {
    if (name == _currentTag) return _currentTag;
    // A none name cannot clear a current tag.
    if (!name) return _currentTag;
    auto it = _tags->find(*name);
    if (it == _tags->end()) return _currentTag;

    const int before = _currentFrame;
    _currentTag = name;
    _alternatingDirection = AnimationDirection::FORWARD;
    const auto& record = *it->second->chunk();
    // The current frame moves only when it lies outside the record's raw range. For example, with
    // a reverse tag over 4 to 7 and frame 0 current, frame 7 is shown. Frame 5 would stay.
    if (before < record.fromFrame || before > record.toFrame) {
        if (record.animDirection == AnimationDirection::FORWARD || record.animDirection == AnimationDirection::PING_PONG)
            set_currentFrame(record.fromFrame);
        else
            set_currentFrame(record.toFrame);
    }
    return _currentTag;
}

int Lumora::get_direction() const {
    // at cannot miss here: set_currentTag only stores keys it found, and no shown code removes
    // tags.
    if (_currentTag) return _tags->at(*_currentTag)->chunk()->animDirection;
    return _direction;
}

int Lumora::set_direction(int code) {
    // _direction is kept as well and rules whenever no tag is current.
    if (_currentTag) _tags->at(*_currentTag)->chunk()->animDirection = code;
    _direction = code;
    return code;
}

int Lumora::get_fromFrame() const {
    if (_currentTag) return _tags->at(*_currentTag)->chunk()->fromFrame;
    return 0;
}

int Lumora::get_toFrame() const {
    if (_currentTag) return _tags->at(*_currentTag)->chunk()->toFrame;
    // Without a tag the range is every frame; for an empty sprite this gives -1.
    return int(_frames.size()) - 1;
}

bool Lumora::set_useEnterFrame(bool value) {
    // Only a change of value adds or removes the listener. The listener is made once and reused,
    // and _lastTime is reset so time spent not self-advancing is not counted.
    if (!_useEnterFrame && value) {
        _lastTime = getTimer();
        if (!_enterFrameListener)
            _enterFrameListener = platform::listener([this](platform::Event& event) { onEnterFrame(event); });
        addEventListener(platform::Event::ENTER_FRAME, _enterFrameListener);
    } else if (_useEnterFrame && !value) {
        removeEventListener(platform::Event::ENTER_FRAME, _enterFrameListener);
    }
    _useEnterFrame = value;
    return value;
}

void Lumora::onEnterFrame(platform::Event&) {
    const int32_t t = getTimer();
    // _lastTime moves on even when advance ignores the time (paused), so paused time is never
    // played later.
    advance(t - _lastTime);
    _lastTime = t;
}

void Lumora::onAddedToStage(platform::Event&) { _lastTime = getTimer(); }

void Lumora::resize(int width, int height) {
    for (auto& frame : _frames) frame.resize(width, height);
    // The shown picture is refreshed because resizing may replace each frame's picture.
    if (!_frames.empty()) _bitmap->setBitmapData(_frames[size_t(_currentFrame)].bitmapData);
}

}  // namespace lumora
