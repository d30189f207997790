// Ogg Vorbis decoding through the codec functions of the native module, installed in
// the table without SDL, and Sound::fromOgg on top.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/Native.h"
#include "platform/native/codecs/LimeCodecs.h"
#include "platform/sound/OggPages.h"
#include "platform/sound/Sound.h"
#include "tests/support/Codecs.h"
#include "tests/support/Sounds.h"

namespace {

// The codec functions are installed once for the whole suite, before its first test.
class OggTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        support::installCodecs();
    }
};

// Root mean square of one channel of interleaved samples: it reads every stride-th value from
// offset on. With no values it returns 0 instead of dividing by zero.
double rms(const float* samples, int64_t count, int stride, int offset) {
    double sum = 0;
    int64_t n = 0;
    for (int64_t i = offset; i < count; i += stride, ++n) sum += double(samples[i]) * samples[i];
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

TEST_F(OggTest, DecodesWholeFilesOfEachLayout) {
    struct Case {
        const char* name;
        // frames is the number of frames per channel; the decoder must give back exactly this
        // many.
        int channels, rate, frames;
    };
    const Case cases[] = {
        {"stereo 44100", 2, 44100, 22050},
        {"mono 22050", 1, 22050, 5000},
        {"mono 48000, one frame short of a block", 1, 48000, 2047},
    };
    for (const Case& c : cases) {
        auto bytes = support::encodeVorbis(support::sineTone(c.channels, c.rate, c.frames), c.channels, c.rate);
        ASSERT_FALSE(bytes.empty()) << c.name;
        int32_t channels = 0, rate = 0;
        int64_t frames = 0;
        // On success the decoder returns a buffer of frames * channels interleaved floats and
        // fills in the three counts; the buffer must be released with lime_codecs_free_buffer.
        float* pcm = lime_codecs_decode_ogg(bytes.data(), int64_t(bytes.size()), &channels, &rate, &frames);
        ASSERT_NE(nullptr, pcm) << c.name << ": " << lime_codecs_error();
        EXPECT_EQ(c.channels, channels) << c.name;
        EXPECT_EQ(c.rate, rate) << c.name;
        EXPECT_EQ(c.frames, frames) << c.name << ": the length survives";
        // A 0.5 sine has an RMS of 0.354; lossy coding keeps it close.
        for (int ch = 0; ch < channels; ++ch)
            EXPECT_NEAR(0.3536, rms(pcm, frames * channels, channels, ch), 0.03) << c.name << " channel " << ch;
        lime_codecs_free_buffer(pcm);
    }
}

// Each damaged input must give a null buffer, zeroed counts and an error that begins with "Ogg: ".
TEST_F(OggTest, DamagedFilesGiveAnError) {
    auto good = support::encodeVorbis(support::sineTone(1, 44100, 4410), 1, 44100);
    ASSERT_GT(good.size(), 200u);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"not Ogg at all", std::vector<uint8_t>(300, 'x')},
        {"first 30 bytes only", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
        {"identification header cut", std::vector<uint8_t>(good.begin(), good.begin() + 60)},
    };
    auto badMagic = good;
    badMagic[29] ^= 0xFF;  // inside the "vorbis" signature of the first packet
    cases.push_back({"damaged Vorbis signature", badMagic});
    for (const Case& c : cases) {
        // The counts start at 7, so the checks below show that the decoder resets them on failure
        // rather than leaving them as they were.
        int32_t channels = 7, rate = 7;
        int64_t frames = 7;
        float* pcm = lime_codecs_decode_ogg(c.bytes.data(), int64_t(c.bytes.size()), &channels, &rate, &frames);
        EXPECT_EQ(nullptr, pcm) << c.name;
        lime_codecs_free_buffer(pcm);
        EXPECT_EQ(0, channels) << c.name;
        EXPECT_EQ(0, frames) << c.name;
        // rfind with a starting position of 0 finds the text only at the very start, so a result
        // of 0 means the error begins with "Ogg: ".
        EXPECT_EQ(0, std::string(lime_codecs_error()).rfind("Ogg: ", 0)) << c.name << ": " << lime_codecs_error();
    }
}

TEST_F(OggTest, DamagedAudioPagesNeverCrash) {
    auto good = support::encodeVorbis(support::sineTone(2, 44100, 44100), 2, 44100);
    // Flips one byte every 97 bytes from a third of the file onward, one byte per decode, where
    // the audio pages lie.
    for (size_t at = good.size() / 3; at < good.size(); at += 97) {
        auto bytes = good;
        bytes[at] ^= 0x5A;
        int32_t channels = 0, rate = 0;
        int64_t frames = 0;
        float* pcm = lime_codecs_decode_ogg(bytes.data(), int64_t(bytes.size()), &channels, &rate, &frames);
        // A damaged file may still decode; when it does, it must not give more frames than the
        // 44100 of the whole tone.
        if (pcm) {
            EXPECT_LE(frames, 44100) << "byte " << at;
        }
        lime_codecs_free_buffer(pcm);
    }
}

TEST_F(OggTest, SoundFromOggKeepsRateAndLength) {
    auto bytes = support::encodeVorbis(support::sineTone(1, 22050, 11025), 1, 22050);
    std::string error;
    auto sound = platform::Sound::fromOgg(bytes, &error);
    ASSERT_TRUE(sound) << error;
    // 11025 frames at 22050 Hz are 500 ms.
    EXPECT_NEAR(500.0, sound->length(), 1e-9);
    EXPECT_EQ(1, sound->data()->channels);
    EXPECT_EQ(22050, sound->data()->rate);

    // 64 zero bytes are not Ogg, so fromOgg gives nothing and reports an error with the "Ogg: "
    // prefix.
    std::vector<uint8_t> junk(64, 0);
    EXPECT_FALSE(platform::Sound::fromOgg(junk, &error));
    EXPECT_EQ(0u, error.rfind("Ogg: ", 0)) << error;
}

// Where each Ogg page of a test sound begins (its capture pattern "OggS").
std::vector<size_t> pageStarts(const std::vector<uint8_t>& bytes) {
    std::vector<size_t> starts;
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (bytes[i] == 'O' && bytes[i + 1] == 'g' && bytes[i + 2] == 'g' && bytes[i + 3] == 'S') starts.push_back(i);
    return starts;
}

// oggEndsEarly says where a cut file stops, counting pages from 1, and gives nothing for a whole
// file, for streams chained one after another and for data that is not Ogg at all. A file cut
// inside its headers does not decode, and its error names that place; a file cut later still
// plays, only shorter.
TEST_F(OggTest, AFileCutShortSaysItEndsEarlyAndPlaysWhatThereIs) {
    const auto whole = support::encodeVorbis(support::noise(2, 44100), 2, 44100);
    const auto starts = pageStarts(whole);
    ASSERT_GE(starts.size(), 5u) << "headers and several audio pages";
    // The last page is page number pages, counted from 1, and begins at byte last.
    const size_t pages = starts.size();
    const size_t last = starts.back();
    // Keeps the first n bytes of the whole file.
    auto head = [&](size_t n) { return std::vector<uint8_t>(whole.begin(), whole.begin() + long(n)); };
    auto chained = whole;
    chained.insert(chained.end(), whole.begin(), whole.end());
    auto n = [](size_t v) { return std::to_string(v); };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::optional<std::string> endsEarly;
        bool decodes;  // what there is still plays
    };
    const Case cases[] = {
        {"whole", whole, std::nullopt, true},
        {"two whole streams, one after the other", chained, std::nullopt, true},
        {"cut inside the headers", head(100), "it stops after 100 bytes, inside its page 2", false},
        {"cut inside the last page", head(last + (whole.size() - last) / 2),
         "it stops after " + n(last + (whole.size() - last) / 2) + " bytes, inside its page " + n(pages), true},
        {"cut inside a page's header", head(last + 10),
         "it stops after " + n(last + 10) + " bytes, inside its page " + n(pages), true},
        {"cut between pages", head(last),
         "it stops after " + n(last) + " bytes, at the end of its page " + n(pages - 1) +
             ", before the stream's last page",
         true},
        {"not Ogg: for the decoder to say", std::vector<uint8_t>(300, 'x'), std::nullopt, false},
        {"empty", {}, std::nullopt, false},
    };
    const double wholeLength = platform::Sound::fromOgg(whole)->length();
    for (const Case& c : cases) {
        EXPECT_EQ(c.endsEarly, platform::oggEndsEarly(c.bytes)) << c.name;
        std::string error;
        auto sound = platform::Sound::fromOgg(c.bytes, &error);
        EXPECT_EQ(c.decodes, sound != nullptr) << c.name << ": " << error;
        if (sound && c.endsEarly) {
            EXPECT_LT(sound->length(), wholeLength) << c.name << ": plays short";
        }
        // A file that does not decode and ends early gets the ends-early message as its error,
        // after the "Ogg: the file ends early: " prefix.
        if (!sound && c.endsEarly) {
            EXPECT_EQ("Ogg: the file ends early: " + *c.endsEarly, error) << c.name;
        }
    }
}

TEST(SoundData, ChannelLayoutsBecomeMonoOrStereo) {
    struct Case {
        const char* name;
        int channels;
        std::vector<float> frame;  // one frame in
        int outChannels;
        std::vector<int16_t> out;
    };
    // Floats are scaled by 32767 and rounded: 0.5 gives 16384 and 0.25 gives 8192. With three
    // channels the result takes the first and the last as left and right, and with four it takes
    // the first two; the other channels do not show in these results.
    const Case cases[] = {
        {"mono", 1, {0.5f}, 1, {16384}},
        {"stereo", 2, {1.0f, -1.0f}, 2, {32767, -32767}},
        {"three: L C R", 3, {0.25f, 0.9f, -0.25f}, 2, {8192, -8192}},
        {"four: FL FR RL RR", 4, {0.25f, -0.25f, 0.9f, 0.9f}, 2, {8192, -8192}},
        {"clamped", 2, {2.0f, -7.0f}, 2, {32767, -32767}},
    };
    for (const Case& c : cases) {
        auto d = platform::SoundData::fromFloat(c.frame, c.channels, 44100);
        ASSERT_TRUE(d) << c.name;
        EXPECT_EQ(c.outChannels, d->channels) << c.name;
        EXPECT_EQ(c.out, d->samples) << c.name;
    }
    std::string error;
    // No samples and no channels give no data, and the error is filled in.
    EXPECT_FALSE(platform::SoundData::fromFloat({}, 0, 44100, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
