// Small sprite files for the sprite player's tests: the chunks it reads, built with
// the shared writer (tools/codeckit/AseWriter.h). Every value is written as the file
// format stores it, so a test can also give a wrong one.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tools/codeckit/AseWriter.h"

namespace lumora::test {

namespace ase = codeckit::ase;
using Bytes = ase::Bytes;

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

inline Bytes layer(const std::string& name, int flags = 1, int blendMode = 0, int opacity = 255) {
    return ase::chunk(ase::CHUNK_LAYER,
                      ase::layerBody({.name = name, .flags = flags, .blendMode = blendMode, .opacity = opacity}));
}

// A raw cel; pixels in the file's colour depth, row by row.
inline Bytes rawCel(int layerIndex, int x, int y, int width, int height, const Bytes& pixels, int opacity = 255) {
    return ase::chunk(ase::CHUNK_CEL, ase::rawCelBody({layerIndex, x, y, opacity}, width, height, pixels));
}

inline Bytes compressedCel(int layerIndex, int x, int y, int width, int height, const Bytes& pixels) {
    return ase::chunk(ase::CHUNK_CEL,
                      ase::compressedCelBody({layerIndex, x, y}, width, height, ase::compress(pixels, 6)));
}

inline Bytes linkedCel(int layerIndex, int x, int y, int linkedFrame) {
    return ase::chunk(ase::CHUNK_CEL, ase::linkedCelBody({layerIndex, x, y}, linkedFrame));
}

inline Bytes tags(const std::vector<TagSpec>& list) {
    std::vector<ase::Tag> tags;
    for (const auto& t : list) tags.push_back({t.fromFrame, t.toFrame, t.direction, t.name});
    return ase::chunk(ase::CHUNK_TAGS, ase::tagsBody(tags));
}

// Entries for first..first+colors.size()-1, each ARGB.
inline Bytes palette(int first, const std::vector<uint32_t>& colors, int paletteSize) {
    std::vector<ase::PaletteColour> entries;
    for (uint32_t c : colors) entries.push_back({c, ""});
    return ase::chunk(ase::CHUNK_PALETTE, ase::paletteBody(paletteSize, first, entries));
}

inline Bytes slice(const std::string& name, bool nineSlice, const std::vector<KeySpec>& keys) {
    std::vector<ase::SliceKey> list;
    for (const auto& k : keys) list.push_back({k.frame, k.x, k.y, k.w, k.h, k.cx, k.cy, k.cw, k.ch});
    return ase::chunk(ase::CHUNK_SLICE, ase::sliceBody(name, nineSlice ? ase::SLICE_NINE : 0, list));
}

inline Bytes userData(const std::string& text) { return ase::chunk(ase::CHUNK_USER_DATA, ase::userDataBody(text)); }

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
        std::vector<Bytes> built;
        for (const auto& f : frames) built.push_back(ase::frame(f.chunks, {.duration = f.duration}));
        return ase::file({.frames = int(frames.size()),
                          .width = width,
                          .height = height,
                          .colorDepth = colorDepth,
                          .flags = flags,
                          .transparentIndex = transparentIndex},
                         built);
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
