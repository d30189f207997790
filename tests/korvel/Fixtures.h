// Small sprite files built from bytes inside the tests: a little-endian writer, the
// file/frame/chunk framing, and a collector for the reader's diagnostic lines.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "korvel/Korvel.h"
#include "korvel/Trace.h"
#include "korvel/chunks/Chunk.h"

namespace korvel::testing {

// Appends little-endian fields; every method returns *this for chaining.
class W {
public:
    W& u8(int v) { _b.push_back(std::uint8_t(v)); return *this; }
    W& u16(int v) { return u8(v & 0xFF).u8(v >> 8 & 0xFF); }
    W& i32(std::int64_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        return u16(int(u & 0xFFFF)).u16(int(u >> 16));
    }
    W& fill(std::size_t n, int v = 0) { _b.insert(_b.end(), n, std::uint8_t(v)); return *this; }
    W& raw(const Bytes& bytes) { _b.insert(_b.end(), bytes.begin(), bytes.end()); return *this; }
    W& raw(std::initializer_list<int> bytes) { for (int v : bytes) u8(v); return *this; }
    // u16 byte count, then the bytes
    W& str(const std::string& s) {
        u16(int(s.size()));
        _b.insert(_b.end(), s.begin(), s.end());
        return *this;
    }
    const Bytes& bytes() const { return _b; }
    operator Bytes() const { return _b; }

private:
    Bytes _b;
};

struct HeaderFields {
    int frames = 1;
    int width = 4;
    int height = 4;
    int colorDepth = 32;
    std::int64_t word20 = 0;
    std::int64_t word24 = 0;
    int magic = 0xA5E0;
};

inline Bytes fileHeader(const HeaderFields& h) {
    W w;
    w.i32(0).u16(h.magic).u16(h.frames).u16(h.width).u16(h.height).u16(h.colorDepth).i32(1).u16(100);
    w.i32(h.word20).i32(h.word24).u8(0).fill(3).u16(256).u8(1).u8(1).u16(0).u16(0).u16(16).u16(16).fill(84);
    return w;
}

inline Bytes chunk(int type, const Bytes& body) {
    return W().i32(std::int64_t(body.size()) + 6).u16(type).raw(body);
}

// A frame holding the given chunks; numChunks is their number unless given.
inline Bytes frame(const std::vector<Bytes>& chunks, std::int64_t numChunks = -1, int oldNumChunks = -1,
                   int duration = 100) {
    Bytes body;
    for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
    const std::int64_t n = numChunks >= 0 ? numChunks : std::int64_t(chunks.size());
    const int old = oldNumChunks >= 0 ? oldNumChunks : int(n > 0xFFFF ? 0xFFFF : n);
    return W().i32(std::int64_t(body.size()) + 16).u16(0xF1FA).u16(old).u16(duration).fill(2).i32(n).raw(body);
}

inline Bytes spriteFile(const std::vector<Bytes>& frames, HeaderFields h = {}) {
    if (h.frames == 1 && frames.size() != 1) h.frames = int(frames.size());
    W w;
    w.raw(fileHeader(h));
    for (const auto& f : frames) w.raw(f);
    return w;
}

inline Bytes zlibCompress(const Bytes& raw) {
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    EXPECT_EQ(Z_OK, compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9));
    out.resize(size);
    return out;
}

// Layer body with the given name (flags visible, normal blending, opaque).
inline Bytes layerBody(const std::string& name) {
    return W().u16(1).u16(0).u16(0).u16(0).u16(0).u16(0).u8(255).fill(3).str(name);
}

inline Bytes userDataText(const std::string& text) { return W().i32(1).str(text); }

// Cel header: layer 0 at (x, y), opaque, the given type, then the type's own fields.
inline W celHead(int celType, int x = 0, int y = 0) {
    W w;
    w.u16(0).u16(x & 0xFFFF).u16(y & 0xFFFF).u8(255).u16(celType).fill(7);
    return w;
}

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
