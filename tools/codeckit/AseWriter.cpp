// See AseWriter.h. Field order and widths follow the published file format.
#include "tools/codeckit/AseWriter.h"

#include <zlib.h>

#include <stdexcept>

namespace codeckit::ase {

// Writes a 16-bit length followed by the raw bytes with no terminator; a longer string cannot fit
// that prefix, so it throws.
ByteWriter& ByteWriter::str(const std::string& s) {
    if (s.size() > 0xFFFF) throw std::runtime_error("string too long");
    u16(uint32_t(s.size()));
    _b.insert(_b.end(), s.begin(), s.end());
    return *this;
}

// The fields add up to 128 bytes: 44 bytes of fields plus 84 bytes of padding. This matches the
// starting size that file() uses.
Bytes header(const Header& h) {
    ByteWriter w;
    w.i32(h.fileSize).u16(h.magic).u16(h.frames).u16(h.width).u16(h.height).u16(h.colorDepth);
    w.i32(h.flags).u16(h.speed).i32(h.word20).i32(h.word24).u8(h.transparentIndex).fill(3);
    w.u16(h.numColors).u8(h.pixelWidth).u8(h.pixelHeight).i16(h.gridX).i16(h.gridY);
    w.u16(h.gridWidth).u16(h.gridHeight).fill(84);
    return w;
}

// The header is taken by value, so fileSize is set on a copy: 128 plus the byte count of every
// frame.
Bytes file(Header h, const std::vector<Bytes>& frames) {
    int64_t size = 128;
    for (const auto& f : frames) size += int64_t(f.size());
    h.fileSize = size;
    ByteWriter w;
    w.raw(header(h));
    for (const auto& f : frames) w.raw(f);
    return w;
}

// 16 is the size of the frame header written below: 4+2+2+2+2+4 bytes. A negative count means
// "derive it". The old 16-bit count is clamped, so 70000 chunks give an old count of 0xFFFF and a
// new count of 70000.
Bytes frame(const std::vector<Bytes>& chunks, const FrameFields& fields) {
    size_t size = 16;
    for (const auto& c : chunks) size += c.size();
    const int64_t n = fields.numChunks >= 0 ? fields.numChunks : int64_t(chunks.size());
    const int old = fields.oldNumChunks >= 0 ? fields.oldNumChunks : int(n < 0xFFFF ? n : 0xFFFF);
    ByteWriter w;
    w.i32(int64_t(size)).u16(fields.magic).u16(old).u16(fields.duration).fill(2).i32(n);
    for (const auto& c : chunks) w.raw(c);
    return w;
}

// The size field counts its own 6-byte prefix, the 4-byte size and the 2-byte type, so a 10-byte
// body is recorded as 16.
Bytes chunk(uint16_t type, const Bytes& body) { return ByteWriter().i32(int64_t(body.size()) + 6).u16(type).raw(body); }

// Allocates zlib's worst-case bound first, then shrinks the buffer to the size compress2 reports.
Bytes compress(const Bytes& raw, int level) {
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, raw.data(), uLong(raw.size()), level) != Z_OK)
        throw std::runtime_error("zlib compression failed");
    out.resize(size);
    return out;
}

Bytes layerBody(const Layer& l) {
    return ByteWriter()
        .u16(l.flags).i16(l.type).i16(l.childLevel).i16(0).i16(0).i16(l.blendMode).u8(l.opacity).fill(3)
        .str(l.name);
}

ByteWriter celHead(const CelPlace& at, int celType) {
    ByteWriter w;
    w.u16(at.layer).i16(at.x).i16(at.y).u8(at.opacity).u16(celType).fill(7);
    return w;
}

Bytes rawCelBody(const CelPlace& at, int width, int height, const Bytes& pixels) {
    return celHead(at, CEL_RAW).u16(width).u16(height).raw(pixels);
}

Bytes compressedCelBody(const CelPlace& at, int width, int height, const Bytes& stream) {
    return celHead(at, CEL_COMPRESSED).u16(width).u16(height).raw(stream);
}

// A linked cel holds only the frame it points to, with no size or pixels.
Bytes linkedCelBody(const CelPlace& at, int linkedFrame) { return celHead(at, CEL_LINKED).u16(linkedFrame); }

Bytes tagsBody(const std::vector<Tag>& tags) {
    ByteWriter w;
    w.u16(uint32_t(tags.size())).fill(8);
    for (const Tag& t : tags) {
        w.u16(t.from).u16(t.to).u8(t.direction).u16(t.repeat).fill(6);
        // The colour is written as red, green, blue and then a zero byte, taken from the low 24
        // bits.
        w.u8(t.colour >> 16).u8(t.colour >> 8).u8(t.colour).u8(0).str(t.name);
    }
    return w;
}

Bytes paletteBody(int64_t paletteSize, int64_t first, const std::vector<PaletteColour>& colours) {
    ByteWriter w;
    // The last index is first + count - 1. For example, 16 colours starting at 0 give 15, and an
    // empty list gives first - 1.
    w.i32(paletteSize).i32(first).i32(first + int64_t(colours.size()) - 1).fill(8);
    for (const PaletteColour& c : colours) {
        // Flag 1 marks that a name follows. The ARGB value is written as R, G, B, A.
        w.u16(c.name.empty() ? 0 : 1).u8(c.argb >> 16).u8(c.argb >> 8).u8(c.argb).u8(c.argb >> 24);
        if (!c.name.empty()) w.str(c.name);
    }
    return w;
}

Bytes oldPaletteBody(const std::vector<uint32_t>& argb) {
    ByteWriter w;
    // Writes one packet that skips 0 entries. Its count byte cannot hold 256, so a full palette is
    // written as 0.
    w.u16(1).u8(0).u8(argb.size() == 256 ? 0 : uint32_t(argb.size()));
    for (uint32_t c : argb) w.u8(c >> 16).u8(c >> 8).u8(c);
    return w;
}

Bytes sliceBody(const std::string& name, uint32_t flags, const std::vector<SliceKey>& keys) {
    ByteWriter w;
    w.i32(int64_t(keys.size())).u32(flags).u32(0).str(name);
    for (const SliceKey& k : keys) {
        w.i32(k.frame).i32(k.x).i32(k.y).i32(k.width).i32(k.height);
        // Every key gets the same optional fields, because the layout is chosen by the slice-wide
        // flags.
        if (flags & SLICE_NINE) w.i32(k.centreX).i32(k.centreY).i32(k.centreWidth).i32(k.centreHeight);
        if (flags & SLICE_PIVOT) w.i32(k.pivotX).i32(k.pivotY);
    }
    return w;
}

Bytes userDataBody(const std::optional<std::string>& text, const std::optional<uint32_t>& argb) {
    ByteWriter w;
    // Bit 1 announces the text and bit 2 the colour, in the order they are written after it.
    w.u32((text ? 1u : 0u) | (argb ? 2u : 0u));
    if (text) w.str(*text);
    if (argb) w.u8(*argb >> 16).u8(*argb >> 8).u8(*argb).u8(*argb >> 24);
    return w;
}

Bytes srgbProfileBody() { return ByteWriter().u16(1).u16(0).i32(0).fill(8); }

}  // namespace codeckit::ase
