// Palette and old palette records.
#include "Fixtures.h"

#include "korvel/chunks/ChunkType.h"
#include "korvel/chunks/OldPaleteChunk.h"
#include "korvel/chunks/PaletteChunk.h"

namespace korvel::testing {
namespace {

using namespace korvel::chunks;

// Writes the 20-byte palette head: size, first and last index as 32-bit fields, then 8 zero bytes.
// Every consumed count below starts from these 20.
W paletteHead(std::int64_t size, std::int64_t first, std::int64_t last) {
    W w;
    w.i32(size).i32(first).i32(last).fill(8);
    return w;
}

// One entry is a 16-bit flags word, 1 only when a name follows, then red n, green n+1, blue n+2
// and alpha 255, which makes 6 bytes. The named case below expects 11 bytes for "red".
W entry(int n, const char* name = nullptr) {
    W w;
    w.u16(name ? 1 : 0).u8(n).u8(n + 1).u8(n + 2).u8(255);
    if (name) w.str(name);
    return w;
}

// Each case checks the keys of the entries map and how far the reader advanced. Four plain entries
// take 24 bytes after the head. An inverted range stops at 20 and leaves its entry unread. The
// offset case reads four entries with size 2, so size never bounds the count.
TEST(KorvelPaletteChunk, EntriesCoverTheIndexRange) {
    struct Case {
        const char* name;
        Bytes body;
        std::vector<int> keys;
        std::size_t consumed;
    };
    const Case cases[] = {
        {"0 to 3", paletteHead(4, 0, 3).raw(entry(0)).raw(entry(1)).raw(entry(2)).raw(entry(3)), {0, 1, 2, 3}, 20 + 24},
        {"inverted range reads no entry", paletteHead(4, 5, 4).raw(entry(0)), {}, 20},
        {"offset range, size has no effect", paletteHead(2, 16, 19).raw(entry(0)).raw(entry(1)).raw(entry(2)).raw(entry(3)),
         {16, 17, 18, 19}, 20 + 24},
        {"named entry then plain entry", paletteHead(2, 0, 1).raw(entry(10, "red")).raw(entry(20)), {0, 1}, 20 + 11 + 6},
    };
    for (const auto& c : cases) {
        auto p = makeRecord<PaletteChunk>(ChunkType::PALETTE, c.body);
        std::vector<int> keys;
        for (const auto& [k, e] : p->entries) keys.push_back(k);
        EXPECT_EQ(c.keys, keys) << c.name;
        EXPECT_EQ(c.consumed, p->bytesInput.position()) << c.name;
    }
    // Values follow from entry(n): n=10 gives red 10 and blue 12, and n=20 gives 20, 21, 22 and
    // 255.
    auto named = makeRecord<PaletteChunk>(ChunkType::PALETTE, paletteHead(2, 0, 1).raw(entry(10, "red")).raw(entry(20)));
    const PaletteEntry& first = named->entries.at(0);
    const PaletteEntry& second = named->entries.at(1);
    EXPECT_EQ(std::optional<std::string>("red"), first.name);
    EXPECT_EQ(10, first.red);
    EXPECT_EQ(12, first.blue);
    EXPECT_EQ(std::nullopt, second.name);
    EXPECT_EQ(20, second.red);
    EXPECT_EQ(21, second.green);
    EXPECT_EQ(22, second.blue);
    EXPECT_EQ(255, second.alpha);
    EXPECT_EQ(2, named->paletteSize);
}

TEST(KorvelPaletteChunk, RangesBeyondTheBodyRunOutOfData) {
    // Each body holds fewer bytes than its range or a name asks for, so reading must end in
    // EndOfData rather than succeed or run on.
    EXPECT_THROW(makeRecord<PaletteChunk>(ChunkType::PALETTE, paletteHead(4, 0, 3).raw(entry(0))), EndOfData);
    // The highest last index must neither wrap nor loop forever.
    EXPECT_THROW(makeRecord<PaletteChunk>(ChunkType::PALETTE, paletteHead(1, INT32_MAX - 1, INT32_MAX).raw(entry(0))),
                 EndOfData);
    EXPECT_THROW(makeRecord<PaletteChunk>(ChunkType::PALETTE, paletteHead(1, INT32_MIN, INT32_MAX).raw(entry(0))),
                 EndOfData);
    // Flags 1 announce a name whose 16-bit length is 9, but no name bytes follow.
    EXPECT_THROW(makeRecord<PaletteChunk>(ChunkType::PALETTE, paletteHead(1, 0, 0).u16(1).raw({1, 2, 3, 4}).u16(9)),
                 EndOfData);
}

// An unnamed entry is 6 bytes, flags plus four channels, so reading one must leave the input
// exactly PaletteEntry::SIZE in.
TEST(KorvelPaletteEntry, TextForm) {
    Bytes bytes = W().u16(0).raw({1, 2, 3, 255});
    ByteInput in{Block(bytes)};
    EXPECT_EQ("R: 1 G: 2 B: 3 A: 255", PaletteEntry(in).toString());
    EXPECT_EQ(std::size_t(PaletteEntry::SIZE), in.position());
}

// Two packets: skip 3 with count 0, which the reader takes as 256 colours of 3 bytes each, then
// skip 1 with 2 colours. Both codes must read these bytes the same way.
TEST(KorvelOldPaleteChunk, ReadsPackets) {
    W full;
    full.u16(2).u8(3).u8(0);
    for (int i = 0; i < 256; ++i) full.raw({i, 0, 63});
    full.u8(1).u8(2).raw({7, 8, 9, 10, 11, 12});
    for (int code : {ChunkType::OLD_PALETTE_04, ChunkType::OLD_PALETTE_11}) {
        auto p = makeRecord<OldPaleteChunk>(code, full);
        ASSERT_EQ(2u, p->packets.size()) << code;
        EXPECT_EQ(3, p->packets[0].skipEntries);
        EXPECT_EQ(0, p->packets[0].numColors);
        ASSERT_EQ(256u, p->packets[0].colors.size());
        EXPECT_EQ(255, p->packets[0].colors[255].red);
        EXPECT_EQ(63, p->packets[0].colors[255].blue);  // stored as read in either code
        EXPECT_EQ(1, p->packets[1].skipEntries);
        ASSERT_EQ(2u, p->packets[1].colors.size());
        EXPECT_EQ(7, p->packets[1].colors[0].red);
        EXPECT_EQ(12, p->packets[1].colors[1].blue);
    }
    // Zero packets: only the 16-bit count is read, and the 4 trailing bytes stay unconsumed.
    auto none = makeRecord<OldPaleteChunk>(ChunkType::OLD_PALETTE_04, W().u16(0).fill(4));
    EXPECT_TRUE(none->packets.empty());
    EXPECT_EQ(2u, none->bytesInput.position());
    // 256 colours announced, 1 present.
    EXPECT_THROW(makeRecord<OldPaleteChunk>(ChunkType::OLD_PALETTE_04, W().u16(1).u8(0).u8(0).raw({1, 2, 3})), EndOfData);
}

}  // namespace
}  // namespace korvel::testing
