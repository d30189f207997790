// Tag, slice and user-data records.
#include "Fixtures.h"

#include "korvel/AnimationDirection.h"
#include "korvel/chunks/ChunkType.h"
#include "korvel/chunks/SliceChunk.h"
#include "korvel/chunks/TagsChunk.h"
#include "korvel/chunks/UserDataChunk.h"

namespace korvel::testing {
namespace {

using namespace korvel::chunks;

// Writes one tag record field by field: u16 from and to frames, u8 direction, 8 reserved bytes of
// 0x11, the colour bytes as given, one extra byte 0x5A, then the name. For "burn" that is 2 + 2 +
// 1 + 8 + 3 + 1 + 6 = 23 bytes, the 6 being the string as str writes it.
W tag(int from, int to, int direction, std::initializer_list<int> rgb, const std::string& name) {
    W w;
    w.u16(from).u16(to).u8(direction).fill(8, 0x11).raw(rgb).u8(0x5A).str(name);
    return w;
}

TEST(KorvelTagsChunk, ReadsTagsOneAfterAnother) {
    // A count of 0 reads only the 2-byte count and the 8 reserved bytes, so the position stops at
    // 10 and the 30 trailing bytes of 1 stay unread.
    auto none = makeRecord<TagsChunk>(ChunkType::TAGS, W().u16(0).fill(8).fill(30, 1));
    EXPECT_TRUE(none->tags.empty());
    EXPECT_EQ(10u, none->bytesInput.position());

    auto two = makeRecord<TagsChunk>(ChunkType::TAGS, W().u16(2).fill(8).raw(tag(0, 3, AnimationDirection::PING_PONG, {1, 2, 3}, "burn"))
                                                          .raw(tag(4, 9, 3, {0, 0, 128}, "idle")));
    ASSERT_EQ(2u, two->tags.size());
    EXPECT_EQ(10u + 23 + 23, two->bytesInput.position());  // a tag named burn takes 23 bytes
    const TagRecord& a = *two->tags[0];
    EXPECT_EQ(0, a.fromFrame);
    EXPECT_EQ(3, a.toFrame);
    EXPECT_EQ(2, a.animDirection);
    EXPECT_EQ(Bytes(8, 0x11), a.reserved);
    // The three colour bytes are combined low byte first, so red 1, green 2 and blue 3 give 1 + 2
    // * 256 + 3 * 65536.
    EXPECT_EQ(1 + 2 * 256 + 3 * 65536, a.tagColor);
    EXPECT_EQ(0x5A, a.extraByte);
    EXPECT_EQ("burn", a.tagName);
    const TagRecord& b = *two->tags[1];
    EXPECT_EQ(4, b.fromFrame);
    EXPECT_EQ(9, b.toFrame);
    EXPECT_EQ(3, b.animDirection);  // stored as read
    // Blue 128 yields -128 * 65536, so the third colour byte is taken as signed.
    EXPECT_EQ(-128 * 65536, b.tagColor);
    EXPECT_EQ("idle", b.tagName);

    // The count says 3 but only one tag follows, so reading the second tag runs out of bytes.
    EXPECT_THROW(makeRecord<TagsChunk>(ChunkType::TAGS, W().u16(3).fill(8).raw(tag(0, 1, 0, {0, 0, 0}, "a"))), EndOfData);
}

TEST(KorvelSliceChunk, KeyLayoutFollowsTheFlags) {
    struct Case {
        int flags;
        std::size_t keyBytes;
    };
    // Key sizes are 20 bytes for frame, x, y, width and height. Flag bit 0 adds 16 for the four
    // centre fields and bit 1 adds 8 for the pivot, so both flags give 44.
    for (const Case c : {Case{0, 20}, Case{1, 36}, Case{2, 28}, Case{3, 44}}) {
        W body;
        body.i32(2).i32(c.flags).i32(77).str("s");
        for (int k = 0; k < 2; ++k) {
            // every i32 of the key holds its own position in the key, plus 100 for the second key
            for (std::size_t f = 0; f < c.keyBytes / 4; ++f) body.i32(std::int64_t(f + 1 + 100 * k));
        }
        auto s = makeRecord<SliceChunk>(ChunkType::SLICE, body);
        const std::string n = "flags " + std::to_string(c.flags);
        // The header before the keys is 15 bytes: three i32 fields plus the name "s" as str writes
        // it.
        EXPECT_EQ(15u + 2 * c.keyBytes, s->bytesInput.position()) << n;
        EXPECT_EQ(77, s->reserved) << n;
        EXPECT_EQ("s", s->name) << n;
        EXPECT_EQ((c.flags & 1) != 0, s->has9Slices) << n;
        EXPECT_EQ((c.flags & 2) != 0, s->hasPivot) << n;
        ASSERT_EQ(2u, s->sliceKeys.size()) << n;
        const SliceKey& k = s->sliceKeys[1];
        EXPECT_EQ(101, k.frameNumber) << n;
        EXPECT_EQ(105, k.height) << n;
        const int center = (c.flags & 1) ? 106 : 0;
        EXPECT_EQ(center, k.xCenter) << n;
        EXPECT_EQ(center ? 109 : 0, k.centerHeight) << n;
        // The second key's i32 values run from 101 upward, so the pivot is the tenth value (110)
        // when the centre fields come first, or the sixth (106) without them; absent fields read
        // 0.
        const int pivot = !(c.flags & 2) ? 0 : (c.flags & 1) ? 110 : 106;
        EXPECT_EQ(pivot, k.xPivot) << n;
        EXPECT_EQ(pivot ? pivot + 1 : 0, k.yPivot) << n;
    }
    // With no keys, flag bit 0 still leaves has9Slices false.
    auto empty = makeRecord<SliceChunk>(ChunkType::SLICE, W().i32(0).i32(1).i32(0).str("e"));
    EXPECT_TRUE(empty->sliceKeys.empty());
    EXPECT_FALSE(empty->has9Slices);
    // A negative key count reads no keys rather than failing.
    auto negative = makeRecord<SliceChunk>(ChunkType::SLICE, W().i32(-5).i32(3).i32(0).str(""));
    EXPECT_TRUE(negative->sliceKeys.empty());
    // One nine-slice key needs 36 bytes, but only 28 follow.
    EXPECT_THROW(makeRecord<SliceChunk>(ChunkType::SLICE, W().i32(1).i32(1).i32(0).str("").fill(28)), EndOfData);
}

TEST(KorvelUserDataChunk, TextAndColourFollowTheFlags) {
    struct Case {
        const char* name;
        Bytes body;
        std::optional<std::string> text;
        std::array<int, 4> rgba;
        std::size_t consumed;
    };
    // Consumed counts are the 4-byte flags, then 2 + length for the text, then 4 colour bytes.
    // "abc" with colour gives 4 + 5 + 4 = 13, and trailing filler is never read.
    const Case cases[] = {
        {"nothing", W().i32(0).fill(8, 9), std::nullopt, {0, 0, 0, 0}, 4},
        {"text", W().i32(1).str("hi").fill(4, 9), "hi", {0, 0, 0, 0}, 8},
        {"colour right after flags", W().i32(2).raw({1, 2, 3, 4}).fill(2), std::nullopt, {1, 2, 3, 4}, 8},
        {"colour after the text", W().i32(3).str("abc").raw({5, 6, 7, 8}), "abc", {5, 6, 7, 8}, 13},
        {"other bits not interpreted", W().i32(4 | 8), std::nullopt, {0, 0, 0, 0}, 4},
    };
    for (const auto& c : cases) {
        auto u = makeRecord<UserDataChunk>(ChunkType::USER_DATA, c.body);
        EXPECT_EQ(c.text, u->text) << c.name;
        EXPECT_EQ(c.text.has_value(), u->hasText) << c.name;
        // Every colour case here has a non-zero alpha, so the expected alpha decides the expected
        // hasColor.
        EXPECT_EQ(c.rgba[3] != 0, u->hasColor) << c.name;
        EXPECT_EQ(c.rgba, (std::array<int, 4>{u->red, u->green, u->blue, u->alpha})) << c.name;
        EXPECT_EQ(c.consumed, u->bytesInput.position()) << c.name;
    }
    // Flag bit 1 with only 2 of the 4 colour bytes runs out of data.
    EXPECT_THROW(makeRecord<UserDataChunk>(ChunkType::USER_DATA, W().i32(2).raw({1, 2})), EndOfData);
}

}  // namespace
}  // namespace korvel::testing
