// Small sprite files built from bytes inside the tests, with the shared writer
// (tools/codeckit/AseWriter.h), and a collector for the reader's diagnostic lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "korvel/Korvel.h"
#include "korvel/Trace.h"
#include "korvel/chunks/Chunk.h"
#include "tools/codeckit/AseWriter.h"

namespace korvel::testing {

namespace ase = codeckit::ase;

// Appends little-endian fields; every method returns *this for chaining.
using W = ase::ByteWriter;

struct HeaderFields {
    int frames = 1;
    int width = 4;
    int height = 4;
    int colorDepth = 32;
    std::int64_t word20 = 0;
    std::int64_t word24 = 0;
    int magic = ase::FILE_MAGIC;
};

inline ase::Header header(const HeaderFields& h) {
    return {.magic = h.magic,
            .frames = h.frames,
            .width = h.width,
            .height = h.height,
            .colorDepth = h.colorDepth,
            .word20 = h.word20,
            .word24 = h.word24};
}

// The 128-byte header alone (its file size field 0).
inline Bytes fileHeader(const HeaderFields& h) { return ase::header(header(h)); }

inline Bytes chunk(int type, const Bytes& body) { return ase::chunk(std::uint16_t(type), body); }

// A frame holding the given chunks; numChunks is their number unless given.
inline Bytes frame(const std::vector<Bytes>& chunks, std::int64_t numChunks = -1, int oldNumChunks = -1,
                   int duration = 100) {
    return ase::frame(chunks, {.duration = duration, .numChunks = numChunks, .oldNumChunks = oldNumChunks});
}

inline Bytes spriteFile(const std::vector<Bytes>& frames, HeaderFields h = {}) {
    if (h.frames == 1 && frames.size() != 1) h.frames = int(frames.size());
    return ase::file(header(h), frames);
}

inline Bytes zlibCompress(const Bytes& raw) { return ase::compress(raw, 9); }

// Layer body with the given name (flags visible, normal blending, opaque).
inline Bytes layerBody(const std::string& name) { return ase::layerBody({.name = name}); }

inline Bytes userDataText(const std::string& text) { return ase::userDataBody(text); }

// Cel header: layer 0 at (x, y), opaque, the given type, then the type's own fields.
inline W celHead(int celType, int x = 0, int y = 0) { return ase::celHead({0, x, y}, celType); }

// Collects the reader's diagnostic messages while it lives.
class TraceLog {
public:
    TraceLog() {
        setTraceSink([this](std::string_view, int, std::string_view message) { lines.emplace_back(message); });
    }
    ~TraceLog() { setTraceSink({}); }
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;
    std::vector<std::string> lines;
};

// One record through the chunk factory, as the frame reader makes it.
template <class Record>
std::shared_ptr<Record> makeRecord(int type, const Bytes& body) {
    chunks::ChunkHeader header(Block(W().i32(std::int64_t(body.size()) + 6).u16(type).bytes()));
    auto chunk = chunks::Chunk::factory(header, Block(body));
    auto record = std::dynamic_pointer_cast<Record>(chunk);
    EXPECT_TRUE(record) << "code " << type << " made no record of the expected kind";
    return record;
}

}  // namespace korvel::testing
