// Conversion of decoded float samples into the mixer's 16-bit form.
#include "platform/sound/SoundData.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

int16_t toPcm(float v) {
    if (!(v == v)) return 0;  // NaN
    float c = std::clamp(v, -1.0f, 1.0f);
    return int16_t(std::lrint(c * 32767.0f));
}

// Vorbis channel order: with three, five or more channels the front right is the
// third channel (L, C, R, ...); with four it is the second (FL, FR, RL, RR).
int rightOf(int channels) { return channels == 2 || channels == 4 ? 1 : 2; }

}  // namespace

std::shared_ptr<const SoundData> SoundData::fromFloat(std::span<const float> interleaved, int channels, int rate,
                                                      std::string* error) {
    if (channels < 1 || rate < 1) {
        if (error) *error = "sound with " + std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz";
        return nullptr;
    }
    auto data = std::make_shared<SoundData>();
    data->rate = rate;
    const size_t frames = interleaved.size() / size_t(channels);
    if (channels == 1) {
        data->channels = 1;
        data->samples.resize(frames);
        for (size_t i = 0; i < frames; ++i) data->samples[i] = toPcm(interleaved[i]);
    } else {
        data->channels = 2;
        data->samples.resize(frames * 2);
        const int right = rightOf(channels);
        for (size_t i = 0; i < frames; ++i) {
            const float* frame = interleaved.data() + i * size_t(channels);
            data->samples[2 * i] = toPcm(frame[0]);
            data->samples[2 * i + 1] = toPcm(frame[right]);
        }
    }
    return data;
}

}  // namespace platform
