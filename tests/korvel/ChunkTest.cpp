// The chunk framework (codes, names, record kinds, the unsupported-chunk line), the
// encodings every record uses, and the layer, colour-profile and mask records.
#include "Fixtures.h"

#include <cmath>

#include "korvel/chunks/ChunkType.h"
#include "korvel/chunks/ColorProfileChunk.h"
#include "korvel/chunks/LayerChunk.h"
#include "korvel/chunks/MaskChunk.h"
#include "korvel/chunks/OldPaleteChunk.h"

namespace korvel::testing {
namespace {

using namespace korvel::chunks;

// Each code gets a type name or none, a record kind, and either a diagnostic line or none.
TEST(KorvelChunkType, CodesGiveNamesRecordsAndLines) {
    struct Case {
        int code;
        std::optional<std::string> typeName;
        bool plain;              // stored as a plain Chunk with its body
        std::string line;        // the diagnostic message, empty for none
    };
    const Case cases[] = {
        {0x2017, "PATH", true, "Unsupported chunk: 0x2017"},
        {0x2023, std::nullopt, true, "Unsupported chunk: 0x2023"},
        {0x000D, std::nullopt, true, "Unsupported chunk: 0x000D"},
        {0x00AB, std::nullopt, true, "Unsupported chunk: 0x00AB"},
        {0x000B, std::nullopt, true, "Unsupported chunk: 0x000B"},
        {0x0004, "OLD_PALETTE_04", false, ""},
        {0x0011, "OLD_PALETTE_11", false, ""},
    };
    // A 5-byte body, so each chunk header below declares a size of 6 + 5 = 11.
    const Bytes body = W().u16(0).raw({1, 2, 3});
    for (const auto& c : cases) {
        TraceLog log;
        // The chunk header is a 32-bit size followed by a 16-bit type code.
        ChunkHeader header(Block(W().i32(6 + body.size()).u16(c.code).bytes()));
        EXPECT_EQ(c.typeName, header.typeName) << c.code;
        // factory chooses the record kind by code; a code without a class, PATH included, stays a
        // plain Chunk with its body unread and one line logged.
        auto record = Chunk::factory(header, Block(body));
        EXPECT_EQ(c.code, record->header.type) << c.code;
        if (c.plain) {
            // typeid on the dereferenced pointer gives the dynamic type, so a derived record fails
            // this check.
            EXPECT_EQ(typeid(Chunk), typeid(*record)) << c.code;
            EXPECT_EQ(body, record->bytesInput.block().toBytes()) << c.code;
            EXPECT_EQ(0u, record->bytesInput.position()) << c.code;
            ASSERT_EQ(1u, log.lines.size()) << c.code;
            EXPECT_EQ(c.line, log.lines[0]) << c.code;
        } else {
            // Both old palette codes read into the same record kind and log nothing.
            EXPECT_NE(nullptr, std::dynamic_pointer_cast<OldPaleteChunk>(record)) << c.code;
            EXPECT_TRUE(log.lines.empty()) << c.code;
        }
    }
    // Twelve named codes but eleven classes: PATH is the one named code without a record kind,
    // which the loop checks code by code.
    EXPECT_EQ(12u, ChunkType::NAMES.size());
    EXPECT_EQ(11u, ChunkType::CLASSES.size());
    for (const auto& [code, name] : ChunkType::NAMES) {
        EXPECT_EQ(code != ChunkType::PATH, ChunkType::CLASSES.count(code) == 1) << name;
    }
}

// Each case reads one little-endian value and checks how many bytes it used.
TEST(KorvelByteInput, ReadsTheEncodings) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::function<double(ByteInput&)> read;
        double want;
        std::size_t consumed;
    };
    // i24 takes three bytes low first, so 1, 2, 3 gives 1 + 512 + 196608; a top byte of 128 sets
    // the sign, giving -8388608. A counted string is a 16-bit length then that many UTF-8 bytes,
    // so count 3 leaves the fourth byte unread.
    const Case cases[] = {
        {"u16", {0x34, 0x12}, [](ByteInput& in) { return in.readUInt16(); }, 0x1234, 2},
        {"i16 0xFFFF", {0xFF, 0xFF}, [](ByteInput& in) { return in.readInt16(); }, -1, 2},
        {"i16 0xFFFE", {0xFE, 0xFF}, [](ByteInput& in) { return in.readInt16(); }, -2, 2},
        {"i24 red 1 green 2 blue 3", {1, 2, 3}, [](ByteInput& in) { return in.readInt24(); }, 1 + 2 * 256 + 3 * 65536, 3},
        {"i24 blue 128", {0, 0, 128}, [](ByteInput& in) { return in.readInt24(); }, -128 * 65536, 3},
        {"i32 negative", {0xFF, 0xFF, 0xFF, 0xFF}, [](ByteInput& in) { return in.readInt32(); }, -1, 4},
        {"fixed 1.5", {0x00, 0x80, 0x01, 0x00}, [](ByteInput& in) { return in.readFixed(); }, 1.5, 4},
        {"fixed -0.5", {0x00, 0x80, 0xFF, 0xFF}, [](ByteInput& in) { return in.readFixed(); }, -0.5, 4},
        {"string count 3", {3, 0, 0x61, 0x62, 0x63, 0x64},
         [](ByteInput& in) { return in.readCountedString() == "abc" ? 1.0 : 0.0; }, 1, 5},
        {"string count 0", {0, 0, 0x61}, [](ByteInput& in) { return in.readCountedString().empty() ? 1.0 : 0.0; }, 1, 2},
        {"string UTF-8 e acute", {2, 0, 0xC3, 0xA9},
         [](ByteInput& in) { return in.readCountedString() == "\u00e9" ? 1.0 : 0.0; }, 1, 4},
    };
    for (const auto& c : cases) {
        ByteInput in{Block(c.bytes)};
        // Every expected value, string checks included, is exact in a double.
        EXPECT_EQ(c.want, c.read(in)) << c.name;
        EXPECT_EQ(c.consumed, in.position()) << c.name;
    }
}

// After 1 byte of 3 is read, reads that are too long or negative throw and leave the position at
// 1.
TEST(KorvelByteInput, ShortAndNegativeReadsThrowWithoutMoving) {
    ByteInput in{Block(Bytes{1, 2, 3})};
    in.readUInt8();
    EXPECT_THROW(in.readInt32(), EndOfData);
    EXPECT_THROW(in.readBlock(3), EndOfData);
    // A negative length is OutOfBounds, while a positive one beyond the data is EndOfData.
    EXPECT_THROW(in.readBlock(-1), OutOfBounds);
    EXPECT_EQ(1u, in.position());
    EXPECT_TRUE(in.readBlock(0).empty());
    // A block read shares bytes but reads on its own.
    ByteInput sub(in.readBlock(2));
    EXPECT_EQ(3u, in.position());
    // Bytes 02 03 read little-endian as 0x0302.
    EXPECT_EQ(0x0302, sub.readUInt16());
    EXPECT_THROW(sub.readUInt8(), EndOfData);
    ByteInput counted{Block(Bytes{5, 0, 0x61})};
    EXPECT_THROW(counted.readCountedString(), EndOfData);  // 5 bytes announced, 1 there
}

// Fields are read in order: flags, type, child level, default size, blend mode, opacity, 3
// reserved bytes, then the counted name.
TEST(KorvelLayerChunk, ReadsItsFields) {
    auto layer = makeRecord<LayerChunk>(ChunkType::LAYER,
                                        W().u16(LayerFlags::VISIBLE | LayerFlags::BACKGROUND).u16(0xFFFF).u16(0xFFFF)
                                            .u16(16).u16(8).u16(0xFFFF).u8(128).raw({9, 8, 7}).str("\xC3\xA9").fill(4, 0x55));
    // VISIBLE | BACKGROUND reads back as 9.
    EXPECT_EQ(9, layer->flags);
    // 0xFFFF reads as -1 for type, child level and blend mode, so these fields are signed.
    EXPECT_EQ(-1, layer->layerType);
    EXPECT_EQ(-1, layer->childLevel);
    EXPECT_EQ(16, layer->defaultWidth);
    EXPECT_EQ(8, layer->defaultHeight);
    EXPECT_EQ(-1, layer->blendMode);
    EXPECT_EQ(128, layer->opacity);
    EXPECT_EQ((Bytes{9, 8, 7}), layer->reserved);
    EXPECT_EQ("\u00e9", layer->name);
    // Six 16-bit fields, a 1-byte opacity, 3 reserved bytes, then a 2-byte count and 2 name bytes:
    // 12 + 1 + 3 + 4 = 20.
    EXPECT_EQ(20u, layer->bytesInput.position());  // the 4 bytes after the name stay unread

    auto unnamed = makeRecord<LayerChunk>(ChunkType::LAYER, layerBody(""));
    // 16 fixed bytes plus a zero name count.
    EXPECT_EQ(18u, unnamed->bytesInput.length());
    EXPECT_EQ("", unnamed->name);
    Bytes longName = layerBody("abc");
    // Byte 16 is the low byte of the name count, which follows the 16 fixed bytes.
    longName[16] = 40;  // a name count beyond the body
    EXPECT_THROW(makeRecord<LayerChunk>(ChunkType::LAYER, longName), EndOfData);
}

TEST(KorvelColorProfileAndMask, ReadTheirFields) {
    struct Case {
        std::int64_t stored;
        double gamma;
    };
    // Gamma is stored as 16.16: 98304 / 65536 = 1.5, and -65536 gives -1.0.
    for (const Case c : {Case{65536, 1.0}, Case{32768, 0.5}, Case{-65536, -1.0}, Case{98304, 1.5}}) {
        auto p = makeRecord<ColorProfileChunk>(ChunkType::COLOR_PROFILE, W().u16(2).u16(1).i32(c.stored).fill(8, 3));
        EXPECT_EQ(c.gamma, p->gamma) << c.stored;
        EXPECT_EQ(2, p->colorProfileType);
        EXPECT_EQ(1, p->flags);
        EXPECT_EQ(Bytes(8, 3), p->reserved);
    }
    // Only 4 of the 8 reserved bytes are present, so reading them runs out of data.
    EXPECT_THROW(makeRecord<ColorProfileChunk>(ChunkType::COLOR_PROFILE, W().u16(1).u16(0).i32(0).fill(4)), EndOfData);

    // x 0xFFF6 reads as -10 and width 0xFFFF as 65535, so position is signed and size unsigned;
    // the reader stops after 8 field bytes and 8 reserved bytes, leaving the last 5 unread.
    auto mask = makeRecord<MaskChunk>(ChunkType::MASK, W().u16(0xFFF6).u16(3).u16(0xFFFF).u16(2).fill(8).fill(5, 1));
    EXPECT_EQ(-10, mask->xPosition);
    EXPECT_EQ(3, mask->yPosition);
    EXPECT_EQ(65535, mask->width);
    EXPECT_EQ(2, mask->height);
    EXPECT_EQ(16u, mask->bytesInput.position());
}

}  // namespace
}  // namespace korvel::testing
