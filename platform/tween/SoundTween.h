// Fades of a playing channel's volume and pan on the tween kit (Tweens::global()):
//
//     platform::transform(channel, 3.0).sound(0.0, 0.0).onComplete([c = channel] { c->stop(); });
//
// sound(volume) moves the volume alone; sound(volume, pan) both. The start values
// are the channel's soundTransform when the tween starts (after its delay), and every
// step writes the channel's soundTransform. A new transform of the same channel ends
// the earlier one (without its completion), as any tween of one target does. A null
// channel (playSound gave none) makes a fade that does nothing and never completes.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/sound/SoundChannel.h"
#include "platform/tween/Tween.h"

namespace platform {

// The running fade; forwards to its Tween, or does nothing when there is none.
class SoundTween {
public:
    explicit SoundTween(Tween* tween) : _tween(tween) {}
    SoundTween& delay(double seconds);
    SoundTween& ease(Ease curve);
    SoundTween& onComplete(std::function<void()> fn);
    // The tween itself, or null for a null channel.
    Tween* tween() const { return _tween; }

private:
    Tween* _tween;
};

class SoundTransformActuator {
public:
    SoundTransformActuator(std::shared_ptr<SoundChannel> channel, double seconds)
        : _channel(std::move(channel)), _seconds(seconds) {}
    // Starts the fade toward these values (a pan left out is not moved).
    SoundTween sound(double volume, std::optional<double> pan = std::nullopt);

private:
    std::shared_ptr<SoundChannel> _channel;
    double _seconds;
};

inline SoundTransformActuator transform(std::shared_ptr<SoundChannel> channel, double seconds) {
    return SoundTransformActuator(std::move(channel), seconds);
}

}  // namespace platform
