// The voice set and the mixing loop; see Mixer.h.
#include "platform/sound/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

Mixer::Gains Mixer::gains(const SoundTransform& transform) {
    double volume = transform.volume == transform.volume ? std::clamp(transform.volume, 0.0, 1.0) : 0.0;
    double pan = transform.pan == transform.pan ? std::clamp(transform.pan, -1.0, 1.0) : 0.0;
    double left = pan > 0 ? 1.0 - pan : 1.0;
    double right = pan < 0 ? 1.0 + pan : 1.0;
    return {float(volume * left), float(volume * right)};
}

std::optional<Mixer::VoiceId> Mixer::start(std::shared_ptr<const SoundData> sound, double startMs, int plays,
                                           const SoundTransform& transform) {
    // mixVoice reads only one or two interleaved channels and divides by the rate, so anything
    // else is refused here, before a voice exists.
    if (!sound || sound->empty() || sound->rate <= 0 || (sound->channels != 1 && sound->channels != 2))
        return std::nullopt;
    Voice voice;
    voice.sound = std::move(sound);
    const double rate = voice.sound->rate;
    // For example, 500 ms at 22050 Hz is frame 11025.
    const double startFrame = startMs > 0 ? startMs * rate / 1000.0 : 0.0;  // also turns NaN into 0
    voice.position = voice.startFrame = startFrame;
    // A 22050 Hz sound gives step 0.5, so each source frame covers two output frames.
    voice.step = rate / RATE;
    // plays 3 leaves 2 plays after the current one; 0 or a negative count leaves none.
    voice.playsLeft = std::max(1, plays) - 1;
    voice.gains = gains(transform);
    return add(std::move(voice));
}

std::optional<Mixer::VoiceId> Mixer::add(Voice voice) {
    std::lock_guard guard(_lock);
    if (int(_voices.size()) >= MAX_VOICES) return std::nullopt;
    // Capacity is reserved here, under the lock, so that pushes during mix stay within it until
    // more than 4 × MAX_VOICES completions wait untaken.
    if (_voices.capacity() < size_t(MAX_VOICES)) _voices.reserve(MAX_VOICES);
    if (_ended.capacity() < size_t(4 * MAX_VOICES)) _ended.reserve(4 * MAX_VOICES);
    // Ids only grow from 1 and are never reused, so a resumed voice gets a different id from the
    // one it was held under.
    voice.id = _nextId++;
    _voices.push_back(std::move(voice));
    return _voices.back().id;
}

std::optional<double> Mixer::stop(VoiceId id) {
    // It is declared before the guard, so it is destroyed after the guard unlocks, and the sound's
    // reference drops outside the lock.
    std::shared_ptr<const SoundData> release;  // freed after the lock is let go
    std::lock_guard guard(_lock);
    for (auto it = _voices.begin(); it != _voices.end(); ++it) {
        if (it->id != id) continue;
        // For example, position 11025 at 22050 Hz is 500 ms.
        double ms = it->position * 1000.0 / it->sound->rate;
        release = std::move(it->sound);
        _voices.erase(it);
        return ms;
    }
    return std::nullopt;
}

std::optional<Mixer::Held> Mixer::hold(VoiceId id) {
    std::lock_guard guard(_lock);
    for (auto it = _voices.begin(); it != _voices.end(); ++it) {
        if (it->id != id) continue;
        // Step and gains are not kept; resume derives them again from the rate and a transform.
        Held held{std::move(it->sound), it->position, it->startFrame, it->playsLeft};
        _voices.erase(it);
        return held;
    }
    return std::nullopt;
}

std::optional<Mixer::VoiceId> Mixer::resume(Held held, const SoundTransform& transform) {
    if (!held.sound) return std::nullopt;
    Voice voice;
    // The step is read before the next line moves the sound out of held.
    voice.step = double(held.sound->rate) / RATE;
    voice.sound = std::move(held.sound);
    voice.position = held.position;
    voice.startFrame = held.startFrame;
    voice.playsLeft = held.playsLeft;
    voice.gains = gains(transform);
    return add(std::move(voice));
}

void Mixer::stopAll() {
    std::vector<Voice> voices;
    std::vector<Ended> ended;
    {
        std::lock_guard guard(_lock);
        // Swapping empties the mixer under the lock, while the old voices and untaken completions,
        // with their sound references, are destroyed when this function returns, after the lock is
        // released. Those completions are never reported.
        voices.swap(_voices);
        ended.swap(_ended);
    }
}

void Mixer::setTransform(VoiceId id, const SoundTransform& transform) {
    // Gains are computed before locking, to keep the lock short; an unknown id changes nothing.
    Gains g = gains(transform);
    std::lock_guard guard(_lock);
    for (auto& v : _voices)
        if (v.id == id) v.gains = g;
}

std::optional<double> Mixer::positionMs(VoiceId id) const {
    std::lock_guard guard(_lock);
    for (const auto& v : _voices)
        if (v.id == id) return v.position * 1000.0 / v.sound->rate;
    // An ended voice stays findable here until takeCompletions empties _ended.
    for (const auto& e : _ended)
        if (e.completion.id == id) return e.completion.positionMs;
    return std::nullopt;
}

int Mixer::voiceCount() const {
    std::lock_guard guard(_lock);
    return int(_voices.size());
}

bool Mixer::mixVoice(Voice& voice, float* out, int frames) {
    const SoundData& sound = *voice.sound;
    const int16_t* s = sound.samples.data();
    const int64_t count = sound.frames();
    const double end = double(count);
    const bool stereo = sound.channels == 2;
    // Scaling int16 to [-1, 1) is folded into the gains, so each sample takes one multiply.
    constexpr float SCALE = 1.0f / 32768.0f;
    const float gl = voice.gains.left * SCALE;
    const float gr = voice.gains.right * SCALE;

    // A play that starts at or past the end is over at once; it does not loop, since
    // a loop from there would be empty.
    if (voice.startFrame >= end) {
        voice.position = end;
        return false;
    }
    int i = 0;
    while (i < frames) {
        // Output frames until this play reaches the end of the sound.
        const int64_t run = int64_t(std::ceil((end - voice.position) / voice.step));
        // At least one frame per run guarantees progress.
        const int n = int(std::min<int64_t>(frames - i, std::max<int64_t>(run, 1)));
        float* o = out + 2 * i;
        // The direct copy is only valid when source and output frames line up one to one.
        if (voice.step == 1.0 && voice.position == std::floor(voice.position)) {
            // Same rate, whole frames: no interpolation.
            const int16_t* f = s + int64_t(voice.position) * sound.channels;
            if (stereo) {
                for (int k = 0; k < n; ++k) {
                    o[2 * k] += f[2 * k] * gl;
                    o[2 * k + 1] += f[2 * k + 1] * gr;
                }
            } else {
                for (int k = 0; k < n; ++k) {
                    o[2 * k] += f[k] * gl;
                    o[2 * k + 1] += f[k] * gr;
                }
            }
            voice.position += n;
        } else {
            // Linear interpolation between the two source frames around the position;
            // the clamp guards against rounding at the last frame.
            double pos = voice.position;
            for (int k = 0; k < n; ++k, pos += voice.step) {
                const int64_t at = std::min<int64_t>(int64_t(pos), count - 1);
                const float frac = float(pos - double(at));
                // At the last frame there is no next one, so it is interpolated with itself.
                const int64_t next = at + 1 < count ? at + 1 : at;
                float l, r;
                if (stereo) {
                    float l0 = s[2 * at], r0 = s[2 * at + 1];
                    l = l0 + (float(s[2 * next]) - l0) * frac;
                    r = r0 + (float(s[2 * next + 1]) - r0) * frac;
                } else {
                    float m0 = s[at];
                    l = r = m0 + (float(s[next]) - m0) * frac;
                }
                o[2 * k] += l * gl;
                o[2 * k + 1] += r * gr;
            }
            voice.position = pos;
        }
        i += n;
        if (voice.position >= end) {
            if (voice.playsLeft == 0) {
                voice.position = end;
                return false;
            }
            --voice.playsLeft;
            // Keep the fraction that ran over, so a loop does not drift.
            voice.position = voice.startFrame + (voice.position - end);
            // An overshoot past the remaining length would still be at or beyond the end, so the
            // play restarts exactly at startFrame.
            if (voice.position >= end) voice.position = voice.startFrame;
        }
    }
    return true;
}

void Mixer::mix(float* out, int frames) {
    if (frames <= 0) return;
    // The buffer is cleared outside the lock; every voice then adds into it.
    std::memset(out, 0, sizeof(float) * size_t(frames) * 2);
    std::lock_guard guard(_lock);
    // The index only advances when the voice stays, because erase shifts the next voice into slot
    // i.
    for (size_t i = 0; i < _voices.size();) {
        Voice& v = _voices[i];
        if (mixVoice(v, out, frames)) {
            ++i;
            continue;
        }
        // The sound reference moves into _ended, so its release happens in takeCompletions rather
        // than on the audio thread.
        _ended.push_back({{v.id, v.position * 1000.0 / v.sound->rate}, std::move(v.sound)});
        _voices.erase(_voices.begin() + ptrdiff_t(i));
    }
    // The clamp follows the summing, because several voices together can exceed [-1, 1].
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

std::vector<Mixer::Completion> Mixer::takeCompletions() {
    std::vector<Ended> ended;
    {
        std::lock_guard guard(_lock);
        if (_ended.empty()) return {};
        ended.swap(_ended);
        // The swap left _ended with no capacity, so it is reserved again while still under the
        // lock.
        _ended.reserve(4 * MAX_VOICES);
    }
    std::vector<Completion> out;
    out.reserve(ended.size());
    // The sound references in ended are released when it goes out of scope, on the caller's thread
    // and outside the lock.
    for (auto& e : ended) out.push_back(e.completion);
    return out;
}

}  // namespace platform
