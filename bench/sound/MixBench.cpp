// Mixing figure: 32 voices summed into one 1024-frame device buffer, in microseconds
// per buffer (a buffer lasts 23.2 ms at 44100 Hz). Half the voices are 44100 Hz stereo,
// half 22050 Hz mono (the resampling path), all with a volume and a pan.
//
//     build/release/bench/sound/sound_mix_bench [buffers]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/sound/Mixer.h"

int main(int argc, char** argv) {
    using platform::Mixer;
    const int buffers = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    const int FRAMES = 1024;

    auto make = [](int channels, int rate) {
        auto d = std::make_shared<platform::SoundData>();
        d->channels = channels;
        d->rate = rate;
        d->samples.resize(size_t(rate) * 10 * size_t(channels));
        for (size_t i = 0; i < d->samples.size(); ++i) d->samples[i] = int16_t((i * 7919) % 20000 - 10000);
        return std::shared_ptr<const platform::SoundData>(d);
    };
    auto stereo = make(2, 44100);
    auto mono = make(1, 22050);

    Mixer mixer;
    for (int v = 0; v < Mixer::MAX_VOICES; ++v)
        mixer.start(v % 2 ? mono : stereo, v * 37.0, 1000000, platform::SoundTransform{0.5, (v % 5 - 2) * 0.3});
    std::vector<float> out(size_t(FRAMES) * 2);

    for (int i = 0; i < 200; ++i) mixer.mix(out.data(), FRAMES);  // warm up
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < buffers; ++i) mixer.mix(out.data(), FRAMES);
    auto end = std::chrono::steady_clock::now();
    double us = std::chrono::duration<double, std::micro>(end - start).count() / buffers;
    std::printf("mix: %d voices into %d frames: %.1f us per buffer (%.2f %% of its 23.2 ms), %d voices still playing\n",
                Mixer::MAX_VOICES, FRAMES, us, us / 23219.95 * 100.0, mixer.voiceCount());
    return 0;
}
