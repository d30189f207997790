// A decoded sound (from an Ogg Vorbis asset or built in code), shared by reference;
// every play() is a new SoundChannel over the same samples.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/sound/SoundChannel.h"
#include "platform/sound/SoundData.h"
#include "platform/sound/SoundTransform.h"

namespace platform {

class Sound {
public:
    // data may be null or empty: such a sound never plays.
    explicit Sound(std::shared_ptr<const SoundData> data) : _data(std::move(data)) {}

    // Decodes Ogg Vorbis bytes through the native table. Null on failure, with the
    // decoder's text in error, or that the file ends early when it is cut short.
    static std::shared_ptr<Sound> fromOgg(std::span<const uint8_t> bytes, std::string* error = nullptr);

    // Length in ms.
    double length() const { return _data ? _data->lengthMs() : 0.0; }
    const std::shared_ptr<const SoundData>& data() const { return _data; }

    // Starts a new channel at startTime ms into the sound. loops is the number of
    // plays in all, each from startTime, as Flash counts them: 0 and 1 play once, 3
    // plays three times. Without a transform: volume 1, pan 0. Null when the sound has
    // no samples or SoundMixer's 32 channels already play.
    std::shared_ptr<SoundChannel> play(double startTime = 0, int loops = 0,
                                       std::optional<SoundTransform> transform = std::nullopt) const;

private:
    std::shared_ptr<const SoundData> _data;
};

}  // namespace platform
