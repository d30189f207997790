// The game's mixer, its channels and its device; see SoundMixer.h.
#include "platform/sound/SoundMixer.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/Log.h"
#include "platform/Native.h"

namespace platform {

// Diagnostic lines are labelled "platform/SoundMixer" (the platform and the class), not with this
// file's path in its folder: users' and the tests' filters match that label.
#define TRACE(message) ::platform::trace("platform/SoundMixer", __LINE__, (message))

namespace {

// Game-thread state: the channels that play, by voice, kept alive until they end.
struct State {
    Mixer mixer;
    std::unordered_map<Mixer::VoiceId, std::shared_ptr<SoundChannel>> channels;
    // The channels that pause() took out of the mix; their pausers own them.
    std::vector<std::weak_ptr<SoundChannel>> held;
    bool device = false;
    bool clockStarted = false;
    uint32_t clockStart = 0;
    uint64_t framesByClock = 0;
    std::vector<float> scratch;

    // At process exit the audio thread must stop before the mixer it calls goes away.
    ~State() {
        if (device) native().audio_close();
    }
};

State& state() {
    static State s;
    return s;
}

void audioCallback(void* user, float* out, int32_t frames) { static_cast<Mixer*>(user)->mix(out, frames); }

// The most the clock mixes in one update; a longer stall is not caught up.
constexpr uint32_t MAX_CATCH_UP_MS = 5000;
constexpr int SCRATCH_FRAMES = 1024;

}  // namespace

Mixer& SoundMixer::mixer() { return state().mixer; }

std::shared_ptr<SoundChannel> SoundMixer::play(std::shared_ptr<const SoundData> data, double startMs, int plays,
                                               const SoundTransform& transform) {
    auto& s = state();
    auto voice = s.mixer.start(std::move(data), startMs, plays, transform);
    if (!voice) return nullptr;
    auto channel = std::make_shared<SoundChannel>(SoundChannel::Key{}, *voice, transform, std::max(0.0, startMs));
    s.channels.emplace(*voice, channel);
    return channel;
}

int SoundMixer::channelCount() { return int(state().channels.size()); }

void SoundMixer::stopAll() {
    auto& s = state();
    auto channels = std::move(s.channels);
    s.channels.clear();
    for (auto& [voice, channel] : channels) {
        if (auto ms = s.mixer.positionMs(voice)) channel->_lastPosition = *ms;
        channel->_playing = false;
    }
    for (const auto& weak : s.held)
        if (auto channel = weak.lock()) channel->_held.reset();
    s.held.clear();
    s.mixer.stopAll();
    // Nothing plays now, so the clock may start again from the next update (whose
    // time may be earlier, as when a new fake clock starts at zero).
    s.clockStarted = false;
}

void SoundMixer::stopChannel(SoundChannel& channel) {
    auto& s = state();
    auto ms = s.mixer.stop(channel._voice);
    // A voice that ended in the mixer but was not delivered yet: it stops where it ended.
    if (!ms) ms = s.mixer.positionMs(channel._voice);
    if (ms) channel._lastPosition = *ms;
    channel._playing = false;
    s.channels.erase(channel._voice);  // may release the channel: touch nothing after this
}

bool SoundMixer::pauseChannel(SoundChannel& channel) {
    auto& s = state();
    auto held = s.mixer.hold(channel._voice);
    if (!held) return false;  // ended, its completion not delivered yet: let it come
    // Those no longer paused (or gone) are forgotten; this one is noted below.
    std::erase_if(s.held, [](const std::weak_ptr<SoundChannel>& weak) {
        auto c = weak.lock();
        return !c || !c->paused();
    });
    channel._lastPosition = held->positionMs();
    channel._held = std::move(*held);
    channel._playing = false;
    s.held.push_back(std::static_pointer_cast<SoundChannel>(channel.shared_from_this()));
    s.channels.erase(channel._voice);  // the pauser holds it now: touch nothing after this
    return true;
}

bool SoundMixer::resumeChannel(SoundChannel& channel) {
    auto& s = state();
    Mixer::Held held = std::move(*channel._held);
    channel._held.reset();
    auto voice = s.mixer.resume(std::move(held), channel._transform);
    if (!voice) return false;
    channel._voice = *voice;
    channel._playing = true;
    s.channels.emplace(*voice, std::static_pointer_cast<SoundChannel>(channel.shared_from_this()));
    return true;
}

bool SoundMixer::openDevice() {
    auto& s = state();
    if (s.device) return true;
    const LimeApi& api = native();
    if (api.audio_open(audioCallback, &s.mixer) != 0) {
        TRACE(std::string("No sound device (") + api.error() + "): sounds follow the clock, silently");
        return false;
    }
    s.device = true;
    return true;
}

void SoundMixer::closeDevice() {
    auto& s = state();
    if (!s.device) return;
    native().audio_close();
    s.device = false;
    s.clockStarted = false;
}

bool SoundMixer::hasDevice() { return state().device; }

void SoundMixer::advanceByClock(uint32_t nowMs) {
    auto& s = state();
    if (!s.clockStarted) {
        s.clockStarted = true;
        s.clockStart = nowMs;
        s.framesByClock = 0;
        return;
    }
    uint32_t elapsed = nowMs - s.clockStart;  // wraps like the clock
    uint64_t due = uint64_t(elapsed) * Mixer::RATE / 1000;
    if (due <= s.framesByClock) return;
    uint64_t frames = due - s.framesByClock;
    const uint64_t cap = uint64_t(MAX_CATCH_UP_MS) * Mixer::RATE / 1000;
    s.framesByClock = due;
    frames = std::min(frames, cap);
    if (s.mixer.voiceCount() == 0) return;  // nothing plays: time passes, nothing to mix
    s.scratch.resize(size_t(SCRATCH_FRAMES) * 2);
    while (frames > 0) {
        int n = int(std::min<uint64_t>(frames, SCRATCH_FRAMES));
        s.mixer.mix(s.scratch.data(), n);
        frames -= uint64_t(n);
    }
}

void SoundMixer::update(uint32_t nowMs) {
    if (!state().device) advanceByClock(nowMs);
    deliverCompletions();
}

void SoundMixer::deliverCompletions() {
    auto& s = state();
    for (const auto& done : s.mixer.takeCompletions()) {
        auto it = s.channels.find(done.id);
        if (it == s.channels.end()) continue;  // stopped meanwhile
        std::shared_ptr<SoundChannel> channel = std::move(it->second);
        s.channels.erase(it);
        channel->_lastPosition = done.positionMs;
        channel->_playing = false;
        Event event(Event::SOUND_COMPLETE);
        channel->dispatchEvent(event);
    }
}

}  // namespace platform
