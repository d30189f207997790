// Every sound decodes as Ogg Vorbis, none clips, none is so quiet that it is lost under
// the others, the two loops join without a click and the six ghost voices differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/game_assets/AssetFiles.h"
#include "tools/assetc/Ogg.h"
#include "tools/assetc/Synth.h"

using namespace assettest;

namespace {

std::vector<std::string> soundAssets() {
    std::vector<std::string> sounds;
    for (const std::string& path : requiredAssets())
        if (path.rfind("assets/sound/", 0) == 0) sounds.push_back(path);
    return sounds;
}

// Size of a step between two neighbouring samples, and of the typical step.
double joinStep(const std::vector<float>& s) { return std::fabs(double(s.front()) - double(s.back())); }
double stepRms(const std::vector<float>& s) {
    double sum = 0;
    for (size_t i = 1; i < s.size(); ++i) sum += (double(s[i]) - s[i - 1]) * (double(s[i]) - s[i - 1]);
    return std::sqrt(sum / double(s.size() - 1));
}

}  // namespace

TEST(Sounds, DecodeAndSitBetweenLostAndClipping) {
    for (const std::string& path : soundAssets()) {
        assetkit::DecodedSound sound = assetkit::readOgg(runPath(path));
        ASSERT_GT(sound.samples.size(), 1000u) << path;
        EXPECT_EQ(sound.rate, 44100) << path << ": the device runs at 44100 Hz";
        EXPECT_GE(sound.channels, 1) << path;
        assetkit::SoundLevels levels = assetkit::measureLevels(sound.samples, sound.rate * sound.channels);
        EXPECT_LT(levels.peakDb, -0.5) << path << " clips";
        EXPECT_GT(levels.loudestRmsDb, -30.0) << path << " is lost under the others";
        EXPECT_LT(levels.loudestRmsDb, -9.0) << path << " drowns the others";
    }
}

TEST(Sounds, LoopsJoinWithoutAClick) {
    for (const char* path : {"assets/sound/ambience.ogg", "assets/sound/chase_music.ogg"}) {
        assetkit::DecodedSound sound = assetkit::readOgg(runPath(path));
        ASSERT_EQ(sound.channels, 1) << path;
        ASSERT_GT(sound.samples.size(), size_t(sound.rate)) << path;
        // The step from the last sample back to the first is no bigger than the steps
        // the sound takes anyway.
        EXPECT_LT(joinStep(sound.samples), 4 * stepRms(sound.samples)) << path;
        // And the level does not jump: the first and last 50 ms are alike in loudness.
        size_t window = size_t(sound.rate / 20);
        std::vector<float> head(sound.samples.begin(), sound.samples.begin() + long(window));
        std::vector<float> tail(sound.samples.end() - long(window), sound.samples.end());
        double a = assetkit::measureLevels(head, sound.rate).rmsDb, b = assetkit::measureLevels(tail, sound.rate).rmsDb;
        EXPECT_LT(std::fabs(a - b), 6.0) << path;
    }
}

TEST(Sounds, SixGhostVoicesAreDistinct) {
    std::vector<std::vector<float>> voices;
    for (int n = 1; n <= 6; ++n) voices.push_back(assetkit::readOgg(runPath("assets/sound/ghost_" + std::to_string(n) + ".ogg")).samples);
    // Loudness envelopes in 50 ms steps: two voices that move alike would correlate.
    auto envelope = [](const std::vector<float>& s) {
        std::vector<double> e;
        for (size_t i = 0; i + 2205 <= s.size(); i += 2205) {
            double sum = 0;
            for (size_t k = i; k < i + 2205; ++k) sum += double(s[k]) * s[k];
            e.push_back(std::sqrt(sum / 2205));
        }
        return e;
    };
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b) {
            std::vector<double> ea = envelope(voices[size_t(a)]), eb = envelope(voices[size_t(b)]);
            size_t n = std::min(ea.size(), eb.size());
            double ma = 0, mb = 0;
            for (size_t i = 0; i < n; ++i) ma += ea[i], mb += eb[i];
            ma /= double(n), mb /= double(n);
            double sab = 0, saa = 0, sbb = 0;
            for (size_t i = 0; i < n; ++i) {
                sab += (ea[i] - ma) * (eb[i] - mb);
                saa += (ea[i] - ma) * (ea[i] - ma);
                sbb += (eb[i] - mb) * (eb[i] - mb);
            }
            double correlation = sab / std::sqrt(saa * sbb);
            bool sameLength = voices[size_t(a)].size() == voices[size_t(b)].size();
            EXPECT_FALSE(sameLength && correlation > 0.98) << "ghost_" << a + 1 << " and ghost_" << b + 1 << " sound alike";
        }
}
