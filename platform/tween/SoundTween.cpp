// Channel fades on the tween kit; see SoundTween.h.
#include "platform/tween/SoundTween.h"

namespace platform {

SoundTween& SoundTween::delay(double seconds) {
    if (_tween) _tween->delay(seconds);
    return *this;
}

SoundTween& SoundTween::ease(Ease curve) {
    if (_tween) _tween->ease(curve);
    return *this;
}

SoundTween& SoundTween::onComplete(std::function<void()> fn) {
    if (_tween) _tween->onComplete(std::move(fn));
    return *this;
}

namespace {

// One field of the channel's transform as a tweened value. Held weakly, like the
// tween's target: a fade does not keep a channel alive.
TweenProperty transformField(const std::shared_ptr<SoundChannel>& channel, double SoundTransform::*field,
                             double to) {
    std::weak_ptr<SoundChannel> weak = channel;
    return {[weak, field] {
                auto c = weak.lock();
                return c ? c->soundTransform().*field : 0.0;
            },
            [weak, field](double v) {
                if (auto c = weak.lock()) {
                    SoundTransform t = c->soundTransform();
                    t.*field = v;
                    c->setSoundTransform(t);
                }
            },
            to};
}

}  // namespace

SoundTween SoundTransformActuator::sound(double volume, std::optional<double> pan) {
    if (!_channel) return SoundTween(nullptr);
    std::vector<TweenProperty> properties{transformField(_channel, &SoundTransform::volume, volume)};
    if (pan) properties.push_back(transformField(_channel, &SoundTransform::pan, *pan));
    return SoundTween(&Tweens::global().tween(_channel, _seconds, std::move(properties)));
}

}  // namespace platform
