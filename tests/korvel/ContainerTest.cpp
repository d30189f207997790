// The file and frame levels and the chunk loop: how much is read, which errors end the
// whole reading, and how user-data and cel-extra chunks attach to the chunk before.
#include "Fixtures.h"

#include <functional>
#include <optional>

#include "korvel/chunks/CelChunk.h"
#include "korvel/chunks/ChunkType.h"
#include "korvel/chunks/LayerChunk.h"
#include "korvel/chunks/UserDataChunk.h"

namespace korvel::testing {
namespace {

using chunks::ChunkType;

// One outcome for a successful read and one for each exception type readFile catches.
enum class Outcome { Read, TextError, EndOfData, OutOfBounds };

struct Result {
    Outcome outcome;
    std::string text;
    std::shared_ptr<Korvel> korvel;
};

// Turns each of the three error types into an outcome with its text; any other exception is not
// caught here.
Result readFile(const Bytes& bytes) {
    try {
        return {Outcome::Read, "", Korvel::fromBytes(std::span<const std::uint8_t>(bytes))};
    } catch (const KorvelError& e) {
        return {Outcome::TextError, e.what(), nullptr};
    } catch (const EndOfData& e) {
        return {Outcome::EndOfData, e.what(), nullptr};
    } catch (const OutOfBounds& e) {
        return {Outcome::OutOfBounds, e.what(), nullptr};
    }
}

// Outcomes are compared through these names, so a failed check prints words rather than enum
// numbers.
const char* outcomeName(Outcome o) {
    switch (o) {
        case Outcome::Read: return "read";
        case Outcome::TextError: return "text error";
        case Outcome::EndOfData: return "end of data";
        case Outcome::OutOfBounds: return "out of bounds";
    }
    // Reached only for a value outside the four named cases.
    return "?";
}

// Appends n bytes of 0xEE after the data.
Bytes withTrailing(Bytes b, std::size_t n) {
    b.insert(b.end(), n, 0xEE);
    return b;
}

// Cuts the copy to keep bytes; a keep above the size would pad it with zeros instead.
Bytes truncated(Bytes b, std::size_t keep) {
    b.resize(keep);
    return b;
}

// Writes v as 32 bits little-endian at offset 'at' of a copy; a negative v keeps its
// two's-complement bits, so INT32_MIN becomes 00 00 00 80.
Bytes setI32(Bytes b, std::size_t at, std::int64_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int k = 0; k < 4; ++k) b[at + k] = std::uint8_t(u >> (8 * k));
    return b;
}

// Shared chunks: a layer named "bg" and a user-data chunk with the text "u".
const Bytes LAYER = chunk(ChunkType::LAYER, layerBody("bg"));
const Bytes USER = chunk(ChunkType::USER_DATA, userDataText("u"));

// One whole-file input, what reading it must give, and the error text or per-frame chunk counts to
// check.
struct FileCase {
    const char* name;
    Bytes bytes;
    Outcome outcome;
    std::string text;                    // a text error's text; the start of an input error's
    std::vector<std::size_t> chunkCounts; // per frame, when read
};

TEST(KorvelContainer, ReadsOrRefusesWholeFiles) {
    // Frame 1 holds one layer chunk and frame 2 holds no chunks.
    const Bytes twoFrames = spriteFile({frame({LAYER}), frame({})});
    const Bytes frameSize16 = [] {
        Bytes f = frame({}, 1);  // a chunk count of 1 over an empty body
        return spriteFile({f});
    }();
    // The file header is 128 bytes, so the first frame's size field is at 128, its magic at 132,
    // and its first chunk at 144, after the 16-byte frame header.
    const std::size_t frameAt = 128;
    // A frame's body is its size minus 16 and a chunk's body is its size minus 6, worked out in 64
    // bits: 8 gives -8, INT32_MIN gives -2147483664, and chunk size 3 gives -3. Byte 6 is the low
    // byte of the frame count, and the file-size field is never checked against the real length.
    const FileCase cases[] = {
        {"zero frames, nothing after the header read", withTrailing(fileHeader({.frames = 0}), 5), Outcome::Read, "", {}},
        {"bytes after the last frame ignored", withTrailing(twoFrames, 64), Outcome::Read, "", {1, 0}},
        {"fileSize other than the real length accepted", setI32(twoFrames, 0, 99999), Outcome::Read, "", {1, 0}},
        {"three frames declared over data for two",
         [&] { Bytes b = twoFrames; b[6] = 3; return b; }(), Outcome::EndOfData,
         "frame 3 of 3: the data ends: 16 bytes wanted, 0 left", {}},
        {"header shorter than 128 bytes", truncated(twoFrames, 100), Outcome::EndOfData,
         "the file header: the data ends: 128 bytes wanted, 100 left", {}},
        {"wrong file magic", spriteFile({frame({})}, {.magic = 0xA5E1}), Outcome::TextError,
         "Invalid magic number (should be 0xA5E0)", {}},
        {"DWORDs 0 and 7", spriteFile({frame({})}, {.word24 = 7}), Outcome::TextError,
         "DWORDs at 20 and 24 should be zero", {}},
        {"DWORDs 7 and 0", spriteFile({frame({})}, {.word20 = 7}), Outcome::TextError,
         "DWORDs at 20 and 24 should be zero", {}},
        {"wrong frame magic", [&] { Bytes b = twoFrames; b[frameAt + 4] = 0xFB; return b; }(), Outcome::TextError,
         "Invalid frame header magic number (should be 0xF1FA)", {}},
        {"frame size 16 with one chunk", frameSize16, Outcome::EndOfData,
         "frame 1 of 1: chunk 1 of 1: the data ends: 6 bytes wanted, 0 left", {}},
        {"frame size below 16", setI32(twoFrames, frameAt, 8), Outcome::OutOfBounds,
         "frame 1 of 2: a block of -8 bytes was asked for", {}},
        {"frame size far beyond the data", setI32(twoFrames, frameAt, 0x7FFFFFFF), Outcome::EndOfData,
         "frame 1 of 2: the data ends: 2147483631 bytes wanted, ", {}},
        {"frame size at the lowest 32-bit value", setI32(twoFrames, frameAt, INT32_MIN), Outcome::OutOfBounds,
         "frame 1 of 2: a block of -2147483664 bytes was asked for", {}},
        {"chunk size below 6", setI32(twoFrames, frameAt + 16, 3), Outcome::OutOfBounds,
         "frame 1 of 2: chunk 1 of 1 (type 0x2004): a block of -3 bytes was asked for", {}},
        {"chunk size beyond its frame", setI32(twoFrames, frameAt + 16, 0x7FFFFFFF), Outcome::EndOfData,
         "frame 1 of 2: chunk 1 of 1 (type 0x2004): the data ends: 2147483641 bytes wanted, ", {}},
        {"chunk header cut by the frame's end",
         spriteFile({W().i32(16 + 3).u16(0xF1FA).u16(1).u16(100).fill(2).i32(1).fill(3)}), Outcome::EndOfData,
         "frame 1 of 1: chunk 1 of 1: the data ends: 6 bytes wanted, 3 left", {}},
        {"numChunks 0 uses oldNumChunks", spriteFile({frame({LAYER, USER, USER, LAYER, USER}, 0, 5)}), Outcome::Read,
         "", {5}},
        {"both counts 0 read no chunk", spriteFile({frame({LAYER, USER}, 0, 0)}), Outcome::Read, "", {0}},
        {"negative numChunks reads no chunk", spriteFile({frame({LAYER}, 0xFFFFFFFF, 1)}), Outcome::Read, "", {0}},
        {"fewer chunks than the body holds", spriteFile({frame({LAYER, LAYER, USER}, 2)}), Outcome::Read, "", {2}},
    };
    // Each case checks the outcome first, then the error text or the chunk count of each frame.
    for (const auto& c : cases) {
        TraceLog log;
        const Result r = readFile(c.bytes);
        // ASSERT stops a case whose outcome is wrong before its text or frames are read.
        ASSERT_EQ(outcomeName(c.outcome), std::string(outcomeName(r.outcome))) << c.name << " " << r.text;
        if (c.outcome == Outcome::TextError) {
            EXPECT_EQ(c.text, r.text) << c.name;
        } else if (c.outcome != Outcome::Read) {
            // An input error says where in the file it ran short and why.
            EXPECT_EQ(c.text, r.text.substr(0, c.text.size())) << c.name;
        }
        if (c.outcome != Outcome::Read) continue;
        ASSERT_EQ(c.chunkCounts.size(), r.korvel->frames.size()) << c.name;
        for (std::size_t f = 0; f < c.chunkCounts.size(); ++f) {
            EXPECT_EQ(c.chunkCounts[f], r.korvel->frames[f]->chunks.size()) << c.name << " frame " << f;
        }
        // A file that reads without error must also log no diagnostic line.
        EXPECT_TRUE(log.lines.empty()) << c.name << ": " << (log.lines.empty() ? "" : log.lines[0]);
    }
}

// Input errors built with no arguments still carry a message.
TEST(KorvelContainer, InputErrorsCarryAText) {
    EXPECT_STRNE("", EndOfData().what());
    EXPECT_STRNE("", OutOfBounds().what());
}

// Reading stops right after the last frame: the 9 trailing bytes stay unread in the caller's
// input.
TEST(KorvelContainer, InputIsLeftBehindTheLastFrame) {
    const Bytes file = withTrailing(spriteFile({frame({LAYER}), frame({USER})}), 9);
    ByteInput in{Block(file)};
    auto korvel = Korvel::fromBytesInput(in);
    EXPECT_EQ(file.size() - 9, in.position());
    EXPECT_EQ(2u, korvel->frames.size());
    EXPECT_EQ(100, korvel->frames[0]->header.duration);
    EXPECT_EQ(4, korvel->header->width);
}

// The chunk loop of one frame: what is in chunks and chunkTypes, what is linked to what,
// and which diagnostic lines are written.
struct LoopCase {
    // One frame's chunk list, and the codes, log lines and links reading it must give.
    const char* name;
    std::vector<Bytes> chunks;
    std::vector<int> types;               // codes of frame.chunks, in order
    std::vector<std::string> lines;       // diagnostic messages
    // Checks of the links, given frame.chunks.
    std::function<void(const std::vector<std::shared_ptr<chunks::Chunk>>&, const std::string&)> links;
};

// Each case puts its chunks into one frame of one file and checks what the loop keeps, links and
// logs.
TEST(KorvelChunkLoop, ListsAndLinksChunks) {
    using chunks::CelChunk;
    using chunks::CelExtraChunk;
    // Type 1 with a link to frame 0, a cel of the linked kind.
    const Bytes cel = chunk(ChunkType::CEL, celHead(1).u16(0));
    // A 32-bit flags word and 32 bytes: the full 36-byte body.
    const Bytes extra = chunk(ChunkType::CEL_EXTRA, W().i32(1).fill(16).fill(16));
    // The 34-byte body of a 16-bit flags word: too short for the published layout.
    const Bytes shortExtra = chunk(ChunkType::CEL_EXTRA, W().u16(1).fill(16).fill(16));
    // Type 3, which the cel record refuses with a text error.
    const Bytes tilemapCel = chunk(ChunkType::CEL, celHead(3).u16(1).u16(1).fill(20));
    // Type 2 with a zlib header followed by bytes that do not inflate.
    const Bytes badZlib = chunk(ChunkType::CEL, celHead(2).u16(1).u16(1).raw({0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF}));
    // Extra bytes after the layer's name that the record never reads.
    const Bytes longLayer = chunk(ChunkType::LAYER, W().raw(layerBody("x")).fill(10, 0x20));
    // User data links to the chunk just before it, even another user data; a cel extra links only
    // to a cel just before it; a chunk whose record throws a text error is left out of chunks and
    // logged, so a following user data links to the chunk before the failed one.
    const LoopCase cases[] = {
        {"user data first attaches to nothing", {USER, LAYER}, {0x2020, 0x2004}, {},
         [](auto& c, auto& n) {
             EXPECT_EQ(nullptr, c[0]->userData) << n;
             EXPECT_EQ(nullptr, c[1]->userData) << n;
         }},
        {"layer, user data, user data chain", {LAYER, USER, USER}, {0x2004, 0x2020, 0x2020}, {},
         [](auto& c, auto& n) {
             EXPECT_EQ(c[1], c[0]->userData) << n;
             EXPECT_EQ(c[2], c[1]->userData) << n;
             EXPECT_EQ(nullptr, c[2]->userData) << n;
         }},
        {"cel then cel extra", {cel, extra}, {0x2005, 0x2006}, {},
         [](auto& c, auto& n) {
             EXPECT_EQ(c[1], std::dynamic_pointer_cast<CelChunk>(c[0])->extra) << n;
             EXPECT_EQ(nullptr, c[0]->userData) << n;
         }},
        {"layer then cel extra links nothing", {LAYER, extra, cel}, {0x2004, 0x2006, 0x2005}, {},
         [](auto& c, auto& n) {
             EXPECT_EQ(nullptr, c[0]->userData) << n;
             EXPECT_EQ(nullptr, std::dynamic_pointer_cast<CelChunk>(c[2])->extra) << n;
         }},
        {"invalid cel type then user data", {LAYER, tilemapCel, USER, LAYER}, {0x2004, 0x2020, 0x2004},
         {"Error: Invalid cel type: 3"},
         [](auto& c, auto& n) {
             EXPECT_EQ(c[1], c[0]->userData) << n;
             EXPECT_EQ("bg", std::dynamic_pointer_cast<chunks::LayerChunk>(c[2])->name) << n;
         }},
        {"short cel extra is one chunk's error", {cel, shortExtra, USER}, {0x2005, 0x2020},
         {"Error: Cel extra chunk too short: 34 bytes (should be 36)"},
         [](auto& c, auto& n) {
             EXPECT_EQ(nullptr, std::dynamic_pointer_cast<CelChunk>(c[0])->extra) << n;
             EXPECT_EQ(c[1], c[0]->userData) << n;
         }},
        {"damaged zlib stream is one chunk's error", {cel, badZlib, USER}, {0x2005, 0x2020}, {"Error: "},
         [](auto& c, auto& n) { EXPECT_EQ(c[1], c[0]->userData) << n; }},
        {"a record that stops short leaves the next chunk in place", {longLayer, USER}, {0x2004, 0x2020}, {},
         [](auto& c, auto& n) {
             EXPECT_EQ("x", std::dynamic_pointer_cast<chunks::LayerChunk>(c[0])->name) << n;
             EXPECT_EQ(c[1], c[0]->userData) << n;
         }},
        {"chunk of size 6 without a record kind", {chunk(0x2023, {}), USER}, {0x2023, 0x2020},
         {"Unsupported chunk: 0x2023"},
         [](auto& c, auto& n) {
             EXPECT_EQ(0u, c[0]->bytesInput.length()) << n;
             EXPECT_EQ(c[1], c[0]->userData) << n;
         }},
    };
    // chunkTypes must list, for each code, the same record objects as chunks, in file order.
    for (const auto& c : cases) {
        TraceLog log;
        auto korvel = Korvel::fromBytes(std::span<const std::uint8_t>(spriteFile({frame(c.chunks)})));
        const Frame& f = *korvel->frames.at(0);
        std::vector<int> types;
        for (const auto& ch : f.chunks) types.push_back(ch->header.type);
        EXPECT_EQ(c.types, types) << c.name;
        // chunkTypes holds the very records of chunks, by code, in file order.
        std::size_t listed = 0;
        for (const auto& [code, list] : f.chunkTypes) {
            ASSERT_FALSE(list.empty()) << c.name;
            std::vector<std::shared_ptr<chunks::Chunk>> want;
            for (const auto& ch : f.chunks)
                if (ch->header.type == code) want.push_back(ch);
            EXPECT_EQ(want, list) << c.name << " code " << code;
            listed += list.size();
        }
        // The lists together hold each chunk exactly once, since each list matched its code and
        // the totals agree.
        EXPECT_EQ(f.chunks.size(), listed) << c.name;
        ASSERT_EQ(c.lines.size(), log.lines.size()) << c.name;
        // Lines are matched by prefix, so "Error: " accepts any text from the inflater.
        for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_TRUE(log.lines[i].starts_with(c.lines[i])) << c.name << ": " << log.lines[i];
        // Runs the case's own checks of what links to what.
        c.links(f.chunks, c.name);
    }
}

// Unlike a text error, an EndOfData thrown inside a record is not caught per chunk; it ends the
// whole file and logs nothing.
TEST(KorvelChunkLoop, RecordReadingPastItsBodyEndsTheWholeFile) {
    // A layer of size 6 has an empty body: reading its flags runs out of data.
    TraceLog log;
    EXPECT_THROW(Korvel::fromBytes(std::span<const std::uint8_t>(spriteFile({frame({chunk(ChunkType::LAYER, {})})}))),
                 EndOfData);
    // A compressed cel whose stream is cut short.
    Bytes stream = zlibCompress(Bytes(64, 7));
    // Dropping the last 3 bytes makes the stream end early, which is EndOfData, not the text error
    // a damaged header gives.
    stream.resize(stream.size() - 3);
    EXPECT_THROW(Korvel::fromBytes(std::span<const std::uint8_t>(
                     spriteFile({frame({chunk(ChunkType::CEL, celHead(2).u16(4).u16(4).raw(stream))})}))),
                 EndOfData);
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace korvel::testing
