// A tiny writer of sprite files in the Aseprite format, for building small fixtures in
// the tests: a header, frames and the chunks the sprite player reads. Only what the
// tests need; every value is written as the file format stores it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

namespace lumora::test {

using Bytes = std::vector<uint8_t>;

class ByteWriter {
public:
    ByteWriter& u8(int v) { _out.push_back(uint8_t(v)); return *this; }
    ByteWriter& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    ByteWriter& i16(int v) { return u16(v & 0xFFFF); }
    ByteWriter& i32(int64_t v) {
        const auto u = uint32_t(v);
        return u16(int(u & 0xFFFF)).u16(int(u >> 16));
    }
    ByteWriter& zeros(size_t n) { _out.insert(_out.end(), n, 0); return *this; }
    ByteWriter& bytes(const Bytes& b) { _out.insert(_out.end(), b.begin(), b.end()); return *this; }
    ByteWriter& str(const std::string& s) {
        u16(int(s.size()));
        _out.insert(_out.end(), s.begin(), s.end());
        return *this;
    }
    const Bytes& out() const { return _out; }

private:
    Bytes _out;
};

struct TagSpec {
    int fromFrame;
    int toFrame;
    int direction;
    std::string name;
};

struct KeySpec {
    int frame, x, y, w, h;
    int cx = 0, cy = 0, cw = 0, ch = 0;
};

namespace chunk {

inline Bytes make(int type, const Bytes& body) {
    ByteWriter w;
    w.i32(int64_t(body.size()) + 6).u16(type).bytes(body);
    return w.out();
}

inline Bytes layer(const std::string& name, int flags = 1, int blendMode = 0, int opacity = 255) {
    ByteWriter w;
    w.u16(flags).i16(0).i16(0).i16(0).i16(0).i16(blendMode).u8(opacity).zeros(3).str(name);
    return make(0x2004, w.out());
}

// A raw cel; pixels in the file's colour depth, row by row.
inline Bytes rawCel(int layerIndex, int x, int y, int width, int height, const Bytes& pixels, int opacity = 255) {
    ByteWriter w;
    w.u16(layerIndex).i16(x).i16(y).u8(opacity).u16(0).zeros(7).u16(width).u16(height).bytes(pixels);
    return make(0x2005, w.out());
}

inline Bytes compressedCel(int layerIndex, int x, int y, int width, int height, const Bytes& pixels) {
    uLongf size = compressBound(uLong(pixels.size()));
    Bytes packed(size);
    compress2(packed.data(), &size, pixels.data(), uLong(pixels.size()), 6);
    packed.resize(size);
    ByteWriter w;
    w.u16(layerIndex).i16(x).i16(y).u8(255).u16(2).zeros(7).u16(width).u16(height).bytes(packed);
    return make(0x2005, w.out());
}

inline Bytes linkedCel(int layerIndex, int x, int y, int linkedFrame) {
    ByteWriter w;
    w.u16(layerIndex).i16(x).i16(y).u8(255).u16(1).zeros(7).u16(linkedFrame);
    return make(0x2005, w.out());
}

inline Bytes tags(const std::vector<TagSpec>& list) {
    ByteWriter w;
    w.u16(int(list.size())).zeros(8);
    for (const auto& t : list) w.u16(t.fromFrame).u16(t.toFrame).u8(t.direction).zeros(8).zeros(3).u8(0).str(t.name);
    return make(0x2018, w.out());
}

// Entries for first..first+colors.size()-1, each ARGB.
inline Bytes palette(int first, const std::vector<uint32_t>& colors, int paletteSize) {
    ByteWriter w;
    w.i32(paletteSize).i32(first).i32(first + int(colors.size()) - 1).zeros(8);
    for (uint32_t c : colors) w.u16(0).u8(int(c >> 16) & 0xFF).u8(int(c >> 8) & 0xFF).u8(int(c) & 0xFF).u8(int(c >> 24));
    return make(0x2019, w.out());
}

inline Bytes slice(const std::string& name, bool nineSlice, const std::vector<KeySpec>& keys) {
    ByteWriter w;
    w.i32(int64_t(keys.size())).i32(nineSlice ? 1 : 0).i32(0).str(name);
    for (const auto& k : keys) {
        w.i32(k.frame).i32(k.x).i32(k.y).i32(k.w).i32(k.h);
        if (nineSlice) w.i32(k.cx).i32(k.cy).i32(k.cw).i32(k.ch);
    }
    return make(0x2022, w.out());
}

inline Bytes userData(const std::string& text) {
    ByteWriter w;
    w.i32(1).str(text);
    return make(0x2020, w.out());
}

}  // namespace chunk

struct FrameSpec {
    int duration = 100;
    std::vector<Bytes> chunks;
};

struct AseFile {
    int width = 4;
    int height = 4;
    int colorDepth = 32;
    int transparentIndex = 0;
    int flags = 1;  // bit 0: layer opacities hold a value
    std::vector<FrameSpec> frames;

    Bytes build() const {
        ByteWriter body;
        for (const auto& f : frames) {
            size_t size = 16;
            for (const auto& c : f.chunks) size += c.size();
            body.i32(int64_t(size)).u16(0xF1FA).u16(int(f.chunks.size())).u16(f.duration).zeros(2).i32(int64_t(f.chunks.size()));
            for (const auto& c : f.chunks) body.bytes(c);
        }
        ByteWriter w;
        w.i32(int64_t(128 + body.out().size())).u16(0xA5E0).u16(int(frames.size())).u16(width).u16(height);
        w.u16(colorDepth).i32(flags).u16(100).i32(0).i32(0).u8(transparentIndex).zeros(3);
        w.u16(256).u8(1).u8(1).i16(0).i16(0).u16(16).u16(16).zeros(84);
        w.bytes(body.out());
        return w.out();
    }
};

// Pixel bytes of one RGBA colour (ARGB word) repeated n times.
inline Bytes rgba(uint32_t argb, int n = 1) {
    Bytes out;
    for (int i = 0; i < n; ++i) {
        out.push_back(uint8_t(argb >> 16));
        out.push_back(uint8_t(argb >> 8));
        out.push_back(uint8_t(argb));
        out.push_back(uint8_t(argb >> 24));
    }
    return out;
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace lumora::test
