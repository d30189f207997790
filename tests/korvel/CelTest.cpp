// Cel and cel-extra records, and the bounded inflation of compressed cels.
#include "Fixtures.h"

#include <string>

#include "korvel/Inflate.h"
#include "korvel/KorvelError.h"
#include "korvel/chunks/CelChunk.h"
#include "korvel/chunks/CelExtraChunk.h"
#include "korvel/chunks/ChunkType.h"

namespace korvel::testing {
namespace {

using namespace korvel::chunks;

// Deterministic bytes that do not simply repeat, so shifted or dropped bytes show up in
// comparisons; for example, i = 13 gives 91 + 1 = 92, kept to its low 8 bits.
Bytes pattern(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = std::uint8_t(i * 7 + i / 13);
    return b;
}

// Each cel type is read from a body that starts with the 16-byte cel head.
TEST(KorvelCelChunk, ReadsEachCelType) {
    // Position -2 and 5, then a 2-byte link to frame 3, followed by 6 bytes the record must leave
    // unread.
    auto linked = makeRecord<CelChunk>(ChunkType::CEL, celHead(CelType::LINKED, -2, 5).u16(3).fill(6, 0x44));
    EXPECT_EQ(-2, linked->xPosition);
    EXPECT_EQ(5, linked->yPosition);
    EXPECT_EQ(3, linked->linkedFrame);
    // A linked cel has no size and no pixels of its own: width and height stay 0 and both data
    // fields are empty.
    EXPECT_EQ(0, linked->width);
    EXPECT_EQ(0, linked->height);
    EXPECT_FALSE(linked->rawData);
    EXPECT_FALSE(linked->compressedData);
    // 16 head bytes plus the 2-byte frame link; the 6 filler bytes are never consumed.
    EXPECT_EQ(18u, linked->bytesInput.position());

    // A raw cel of 0 x 0 still has rawData present, only empty, unlike a linked cel where it is
    // absent.
    auto emptyRaw = makeRecord<CelChunk>(ChunkType::CEL, celHead(CelType::RAW).u16(0).u16(0));
    ASSERT_TRUE(emptyRaw->rawData);
    EXPECT_TRUE(emptyRaw->rawData->empty());

    const Bytes pixels = pattern(2 * 3 * 4);
    // 2 x 3 pixels at 4 bytes each is 24 bytes, written uncompressed after the size.
    auto raw = makeRecord<CelChunk>(ChunkType::CEL, celHead(CelType::RAW, 1, 0xFFFE).u16(2).u16(3).raw(pixels));
    EXPECT_EQ(pixels, raw->rawData);
    // A y of 0xFFFE reads back as -2, so positions are signed 16-bit.
    EXPECT_EQ(-2, raw->yPosition);
    EXPECT_EQ(255, raw->opacity);
    // The cel head ends in 7 reserved bytes, which the record keeps.
    EXPECT_EQ(7u, raw->reserved.size());

    // A compressed cel keeps both the zlib stream and the pixels inflated from it.
    const Bytes stream = zlibCompress(pixels);
    auto compressed = makeRecord<CelChunk>(ChunkType::CEL, celHead(CelType::COMPRESSED_IMAGE).u16(2).u16(3).raw(stream));
    EXPECT_EQ(stream, compressed->compressedData);
    EXPECT_EQ(pixels, compressed->rawData);
    EXPECT_EQ(2, compressed->width);
    EXPECT_EQ(3, compressed->height);
}

// An unknown cel type fails with a text error, while a body that ends too early fails with
// EndOfData.
TEST(KorvelCelChunk, RefusesUnknownTypesAndShortBodies) {
    try {
        // Type 3 is refused, and the error text carries the type number.
        makeRecord<CelChunk>(ChunkType::CEL, celHead(3).u16(1).u16(1).fill(8));
        FAIL() << "type 3 read";
    } catch (const KorvelError& e) {
        EXPECT_STREQ("Invalid cel type: 3", e.what());
    }
    // A hand-built head of 12 bytes, 4 short of the 16 the head needs, so the reserved bytes run
    // out.
    EXPECT_THROW(makeRecord<CelChunk>(ChunkType::CEL, W().u16(0).u16(0).u16(0).u8(255).u16(0).fill(3)), EndOfData);
    // A raw cel with a width but no height.
    EXPECT_THROW(makeRecord<CelChunk>(ChunkType::CEL, celHead(CelType::RAW).u16(4)), EndOfData);
    // A linked cel head with no frame link after it.
    EXPECT_THROW(makeRecord<CelChunk>(ChunkType::CEL, celHead(CelType::LINKED)), EndOfData);
}

// Each 16.16 value is split into a low 16-bit fraction and a high signed integer; 0x8000 is one
// half, so the bytes 00 80 01 00 give 1.5, and a high half of 0xFFFF gives -0.5.
TEST(KorvelCelExtraChunk, ReadsThePublishedLayout) {
    // flags (32 bits), then the four 16.16 values from offset 4, then 16 reserved bytes.
    auto extra = makeRecord<CelExtraChunk>(ChunkType::CEL_EXTRA, W().i32(1).raw({0x00, 0x80, 0x01, 0x00})
                                                                      .raw({0x00, 0x80, 0xFF, 0xFF}).i32(3 << 16).i32(0)
                                                                      .fill(16, 9).fill(4, 1));
    EXPECT_EQ(1, extra->flags);
    EXPECT_EQ(1.5, extra->preciseXPosition);
    EXPECT_EQ(-0.5, extra->preciseYPosition);
    EXPECT_EQ(3.0, extra->widthInSprite);
    EXPECT_EQ(0.0, extra->heightInSprite);
    EXPECT_EQ(Bytes(16, 9), extra->reserved);
    // The 4 bytes after the 36-byte layout are left for no one.
    EXPECT_EQ(36u, extra->bytesInput.position()) << "bytes after the 36 are left unread";
}

// Bodies of 0, 34 and 35 bytes all give this chunk's own text error, not EndOfData, so the size is
// checked before any field is read.
TEST(KorvelCelExtraChunk, ShortBodyIsThatChunksError) {
    for (std::size_t size : {0u, 34u, 35u}) {
        try {
            makeRecord<CelExtraChunk>(ChunkType::CEL_EXTRA, Bytes(size, 0));
            ADD_FAILURE() << size << " bytes read";
        } catch (const KorvelError& e) {
            EXPECT_EQ("Cel extra chunk too short: " + std::to_string(size) + " bytes (should be 36)", e.what());
        }
    }
}

// When a file is read whole, a cel-extra chunk directly after a cel is linked to that cel.
TEST(KorvelCelExtraChunk, FileAsTheEditorWritesIt) {
    // A 32 x 2 cel at (3, 4) whose precise bounds put it at (3.5, 4.25), 32 x 2 in the
    // sprite, written byte by byte as the published format lays the chunk out.
    const Bytes celChunk = chunk(ChunkType::CEL, celHead(CelType::RAW, 3, 4).u16(32).u16(2).fill(32 * 2 * 4, 0xFF));
    // In each 16.16 value the fraction comes first: 0x8000 is 0.5, 0x4000 is 0.25, and the next
    // two bytes are the integer part.
    const Bytes extraChunk = chunk(ChunkType::CEL_EXTRA, W().raw({0x01, 0x00, 0x00, 0x00})   // flags: bounds set
                                                              .raw({0x00, 0x80, 0x03, 0x00})  // x 3.5
                                                              .raw({0x00, 0x40, 0x04, 0x00})  // y 4.25
                                                              .raw({0x00, 0x00, 0x20, 0x00})  // width 32
                                                              .raw({0x00, 0x00, 0x02, 0x00})  // height 2
                                                              .fill(16));
    // A 6-byte chunk header (size and type) plus the 36-byte body.
    ASSERT_EQ(6u + 36u, extraChunk.size());
    // Collects the diagnostic lines written while it lives; an empty list means the file read
    // without complaint.
    TraceLog log;
    auto korvel = Korvel::fromBytes(
        std::span<const std::uint8_t>(spriteFile({frame({chunk(ChunkType::LAYER, layerBody("l")), celChunk, extraChunk})},
                                                 {.width = 40, .height = 8})));
    EXPECT_TRUE(log.lines.empty());
    const Frame& f = *korvel->frames.at(0);
    // The layer, the cel and the extra stay three separate entries in chunks; the extra is also
    // reachable from the cel.
    ASSERT_EQ(3u, f.chunks.size());
    auto cel = std::dynamic_pointer_cast<CelChunk>(f.chunks[1]);
    ASSERT_TRUE(cel && cel->extra);
    // The cel's extra is the very record held in chunks, not a copy.
    EXPECT_EQ(f.chunks[2], cel->extra);
    EXPECT_EQ(1, cel->extra->flags);
    EXPECT_EQ(3.5, cel->extra->preciseXPosition);
    EXPECT_EQ(4.25, cel->extra->preciseYPosition);
    EXPECT_EQ(32.0, cel->extra->widthInSprite);
    EXPECT_EQ(2.0, cel->extra->heightInSprite);
    EXPECT_EQ(Bytes(16, 0), cel->extra->reserved);
}

// inflateZlib against output limits, damaged input and input that ends early.
TEST(KorvelInflate, BoundsAndDamage) {
    const Bytes pixels = pattern(4096);
    const Bytes stream = zlibCompress(pixels);
    Bytes cut = stream;
    cut.resize(stream.size() / 2);
    Bytes damaged = stream;
    // The zlib header's first byte is replaced, which gives a text error rather than EndOfData.
    damaged[0] = 0x00;  // not a zlib header
    Bytes trailing = stream;
    trailing.insert(trailing.end(), {1, 2, 3});
    // One megabyte of zeros inflates from a tiny stream, so the output buffer must keep growing
    // past any first guess.
    const Bytes flat = zlibCompress(Bytes(1 << 20, 0));  // about 1000:1

    // Ok means the call returns, Text means it throws KorvelError, and End means it throws
    // EndOfData.
    enum class Want { Ok, Text, End };
    struct Case {
        const char* name;
        Bytes input;
        std::uint64_t limit;
        Want want;
        std::size_t size;
    };
    // The limit is inclusive: 4096 bytes fit a limit of 4096 but not 4095, and an empty stream
    // fits a limit of 0.
    const Case cases[] = {
        {"exact limit", stream, 4096, Want::Ok, 4096},
        {"generous limit", stream, 1u << 30, Want::Ok, 4096},
        {"bytes after the stream ignored", trailing, 4096, Want::Ok, 4096},
        {"highly compressed stream grows its buffer", flat, 1u << 30, Want::Ok, 1u << 20},
        {"one byte over the limit", stream, 4095, Want::Text, 0},
        {"zero limit with pixels", stream, 0, Want::Text, 0},
        {"damaged header", damaged, 4096, Want::Text, 0},
        {"cut short", cut, 4096, Want::End, 0},
        {"cut short at the limit", Bytes(stream.begin(), stream.end() - 2), 4096, Want::End, 0},
        {"empty", {}, 4096, Want::End, 0},
        {"empty stream into a zero limit", zlibCompress({}), 0, Want::Ok, 0},
    };
    // An exception of any other type leaves the loop and fails the whole test.
    for (const auto& c : cases) {
        try {
            const Bytes out = inflateZlib(c.input, c.limit);
            EXPECT_EQ(Want::Ok, c.want) << c.name;
            EXPECT_EQ(c.size, out.size()) << c.name;
            // Only the 4096-byte results are compared byte by byte with the pattern.
            if (c.size == pixels.size()) {
                EXPECT_EQ(pixels, out) << c.name;
            }
        } catch (const KorvelError& e) {
            EXPECT_EQ(Want::Text, c.want) << c.name << ": " << e.what();
        } catch (const EndOfData&) {
            EXPECT_EQ(Want::End, c.want) << c.name;
        }
    }
}

// At 4 bytes a pixel, 2 x 2 allows 16 bytes, so a 17-byte stream is refused with a text error.
TEST(KorvelCelChunk, PixelsBeyondFourBytesAPixelAreRefused) {
    // 2 x 2 pixels hold at most 16 bytes in any colour depth; a stream of 17 is damaged.
    try {
        makeRecord<CelChunk>(ChunkType::CEL, celHead(CelType::COMPRESSED_IMAGE).u16(2).u16(2).raw(zlibCompress(Bytes(17, 1))));
        FAIL() << "oversized cel read";
    } catch (const KorvelError& e) {
        EXPECT_STREQ("Cel pixel data larger than its size", e.what());
    }
    // A huge declared size over a tiny stream allocates only what the stream holds.
    auto big = makeRecord<CelChunk>(ChunkType::CEL,
                                    celHead(CelType::COMPRESSED_IMAGE).u16(65535).u16(65535).raw(zlibCompress(Bytes(10, 1))));
    // Declared as 65535 x 65535 but holding 10 bytes, the cel reads exactly those 10.
    EXPECT_EQ(Bytes(10, 1), big->rawData);
    // Capacity below 65536 shows the buffer was not sized from the declared size.
    EXPECT_LT(big->rawData->capacity(), 1u << 16);
}

}  // namespace
}  // namespace korvel::testing
