// Building players from files and spawning copies that share their data.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "korvel/KorvelError.h"
#include "tests/lumora/Fixtures.h"

namespace lumora::test {
namespace {

// The keys are sorted so the test does not depend on the order in which the map yields them.
std::vector<std::string> keysOf(const Lumora::TagMap& tags) {
    std::vector<std::string> keys;
    for (const auto& [key, tag] : tags) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

TEST(Construction, DuplicateTagNamesGetNumberedKeys) {
    struct Case {
        const char* name;
        std::vector<std::string> tagNames;
        std::vector<std::string> keys;
        std::vector<std::string> warnings;  // pairs of stored name and new key
    };
    // A repeated name gets _1, then _2. A stored name that clashes with an earlier numbered key is
    // numbered in turn, so the stored walk_1 becomes walk_1_1.
    const Case cases[] = {
        {"three alike", {"idle", "idle", "idle"}, {"idle", "idle_1", "idle_2"}, {"idle", "idle_1", "idle", "idle_2"}},
        {"numbered name taken", {"walk", "walk", "walk_1"}, {"walk", "walk_1", "walk_1_1"},
         {"walk", "walk_1", "walk_1", "walk_1_1"}},
        {"no duplicates", {"a", "b"}, {"a", "b"}, {}},
    };
    for (const auto& c : cases) {
        std::vector<TagSpec> tags;
        // Every tag covers frames 0 to 1 of three, so frame 1 lists all of them and frame 2 lists
        // none.
        for (const auto& n : c.tagNames) tags.push_back({0, 1, 0, n});
        // The rename warnings go to stdout, so stdout is captured around load and compared as
        // text.
        testing::internal::CaptureStdout();
        auto sprite = load(timeline(3, 100, tags));
        const std::string out = testing::internal::GetCapturedStdout();

        EXPECT_EQ(c.keys, keysOf(*sprite->get_tags())) << c.name;
        std::string want;
        // Builds one warning line per pair of old name and new key; the whole line, source tag
        // included, must match exactly.
        for (size_t i = 0; i + 1 < c.warnings.size(); i += 2)
            want += "lumora/Lumora:489: WARNING: This file already contains tag named \"" + c.warnings[i] +
                    "\". It will be automatically reanamed to \"" + c.warnings[i + 1] + "\"\n";
        EXPECT_EQ(want, out) << c.name;
        // The record and the tag keep the stored name; each covering tag lists it on the frame.
        for (const auto& [key, tag] : *sprite->get_tags()) EXPECT_EQ(tag->chunk()->tagName, tag->name()) << c.name;
        EXPECT_EQ(c.tagNames.size(), sprite->get_frames()[1].tags().size()) << c.name;
        EXPECT_TRUE(sprite->get_frames()[2].tags().empty()) << c.name;
    }
}

TEST(Construction, ThreeIdleTagsListIdleThriceOnTheirFrame) {
    auto sprite = load(timeline(2, 100, {{0, 0, 0, "idle"}, {0, 0, 0, "idle"}, {0, 0, 0, "idle"}}));
    EXPECT_EQ((std::vector<std::string>{"idle", "idle", "idle"}), sprite->get_frames()[0].tags());
    EXPECT_TRUE(sprite->get_frames()[1].tags().empty()) << "a one-frame tag covers only its frame";
}

TEST(Construction, FromBytesShowsFrameZeroAndSumsDurations) {
    AseFile file = timeline(3);
    file.frames[1].duration = 40;
    file.frames[2].duration = 7;
    auto sprite = load(file);
    EXPECT_EQ(0, sprite->currentFrame());
    EXPECT_FALSE(sprite->get_isPlaying());
    // Frame 0 keeps its duration of 100, so the durations sum to 100 + 40 + 7 = 147.
    EXPECT_EQ(147, sprite->get_totalDuration());
    // Loading shows frame 0: the displayed bitmap holds frame 0's own picture object and is the
    // single child.
    EXPECT_EQ(sprite->get_frames()[0].bitmapData, sprite->get_bitmap()->bitmapData());
    EXPECT_EQ(1, sprite->numChildren());
}

TEST(Construction, ReaderErrorsPassThrough) {
    Bytes bytes = timeline(1).build();
    // Byte 4 lies in the header's magic number, so the reader throws, and fromBytes lets that
    // KorvelError out with its message.
    bytes[4] = 0;  // magic
    try {
        Lumora::fromBytes(bytes);
        FAIL() << "no error";
    } catch (const korvel::KorvelError& e) {
        EXPECT_STREQ("Invalid magic number (should be 0xA5E0)", e.what());
    }
}

TEST(Construction, OversizedPicturesAreRefusedBeforeAllocating) {
    struct Case {
        const char* name;
        AseFile file;
        bool spawnSlice;
    };
    AseFile huge;
    huge.width = 65535;
    huge.height = 65535;
    huge.frames.push_back({100, {}});

    AseFile manyFrames;
    manyFrames.width = 4096;
    manyFrames.height = 4096;
    for (int i = 0; i < 9; ++i) manyFrames.frames.push_back({100, {}});

    AseFile bigCel;  // an unknown colour depth reads no bytes, so nothing else bounds the cel
    bigCel.colorDepth = 24;
    bigCel.frames.push_back({100, {chunk::layer("l"), chunk::rawCel(0, 0, 0, 65535, 65535, {})}});

    AseFile bigSlice;
    bigSlice.frames.push_back({100, {chunk::slice("s", false, {{0, 0, 0, 1 << 30, 1 << 30}})}});
    AseFile bigNineSlice;
    bigNineSlice.frames.push_back({100, {chunk::slice("s", true, {{0, 0, 0, 1 << 30, 1 << 30, 1, 1, 1, 1}})}});

    const Case cases[] = {
        {"65535 x 65535 picture", huge, false},
        {"9 frames of 4096 x 4096", manyFrames, false},
        {"65535 x 65535 cel of depth 24", bigCel, false},
        {"plain slice of 2^30 x 2^30", bigSlice, true},
        {"nine-slice of 2^30 x 2^30", bigNineSlice, true},
    };
    // For the slice cases spawn("s") runs too; EXPECT_THROW accepts the length_error from either
    // load or spawn.
    for (const auto& c : cases) {
        EXPECT_THROW(
            {
                auto sprite = load(c.file);
                if (c.spawnSlice) sprite->spawn(std::string("s"));
            },
            std::length_error)
            << c.name;
    }
}

TEST(Construction, SpawnSharesDataButNotPlayback) {
    AseFile file = timeline(3, 100, {{0, 2, 0, "all"}});
    file.frames[0].chunks.push_back(chunk::palette(0, {0xFF000000}, 1));
    auto source = load(file);
    // The source is playing tag "all", 150 into it, with one frame listener, so the copy can be
    // checked for a fresh playback state.
    source->play("all").advance(150);
    source->get_onFrame().push_back([](int) {});

    // A slice name that does not exist still yields a copy of the whole sprite.
    auto copy = source->spawn(std::string("no such slice"));
    EXPECT_EQ(source->get_korvel(), copy->get_korvel());
    EXPECT_EQ(source->get_layers(), copy->get_layers());
    EXPECT_EQ(source->get_palette(), copy->get_palette());
    EXPECT_EQ(source->get_tags(), copy->get_tags());
    EXPECT_EQ(source->get_slices(), copy->get_slices());
    EXPECT_EQ(source->get_totalDuration(), copy->get_totalDuration());
    // Shared: the reader, layers, palette, tags, slices and each frame's picture, tag list and
    // layer list. Each copy has its own display bitmap, frame objects and playback.
    EXPECT_NE(source->get_bitmap(), copy->get_bitmap());
    ASSERT_EQ(3u, copy->get_frames().size());
    for (size_t i = 0; i < 3; ++i) {
        const auto& a = source->get_frames()[i];
        const auto& b = copy->get_frames()[i];
        EXPECT_NE(&a, &b) << i;
        EXPECT_EQ(a.bitmapData, b.bitmapData) << i << ": the same picture, no pixels copied";
        EXPECT_EQ(a.duration(), b.duration()) << i;
        EXPECT_EQ(&a.tags(), &b.tags()) << i;
        EXPECT_EQ(&a.layers(), &b.layers()) << i;
    }
    // Playback starts over on the copy: frame 0, no tag, stopped, and no listeners carried over.
    EXPECT_EQ(0, copy->currentFrame());
    EXPECT_EQ(std::nullopt, copy->currentTag());
    EXPECT_FALSE(copy->get_isPlaying());
    EXPECT_TRUE(copy->get_onFrame().empty());
}

}  // namespace
}  // namespace lumora::test
