// Decoding an Ogg asset into a Sound and starting channels.
#include "platform/sound/Sound.h"

#include "platform/Native.h"
#include "platform/sound/OggPages.h"
#include "platform/sound/SoundMixer.h"

namespace platform {

std::shared_ptr<Sound> Sound::fromOgg(std::span<const uint8_t> bytes, std::string* error) {
    const LimeApi& api = native();
    int32_t channels = 0, rate = 0;
    int64_t frames = 0;
    float* pcm = api.decode_ogg(bytes.data(), int64_t(bytes.size()), &channels, &rate, &frames);
    if (!pcm) {
        // A file cut inside its headers looks to the decoder like no Vorbis at all.
        if (error) {
            auto cut = oggEndsEarly(bytes);
            *error = cut ? "Ogg: the file ends early: " + *cut : std::string(api.error());
        }
        return nullptr;
    }
    std::string why;
    auto data = frames > 0 && channels > 0
                    ? SoundData::fromFloat({pcm, size_t(frames) * size_t(channels)}, channels, rate, &why)
                    : std::make_shared<const SoundData>(SoundData{channels, rate, {}});
    api.free_buffer(pcm);
    if (!data) {
        if (error) *error = why;
        return nullptr;
    }
    return std::make_shared<Sound>(std::move(data));
}

std::shared_ptr<SoundChannel> Sound::play(double startTime, int loops, std::optional<SoundTransform> transform) const {
    return SoundMixer::play(_data, startTime, loops, transform.value_or(SoundTransform{}));
}

}  // namespace platform
