// Writes sprite documents chunk by chunk as the editor does: the first frame carries the
// colour profile, the palette (new and old form), the layers, the tags and the slices,
// then every frame its cels, each cut to the bounds of its visible pixels and stored as
// a zlib stream, or as a link to an earlier frame when the same picture repeats.
#include <zlib.h>

#include <stdexcept>

#include "tools/assetc/Aseprite.h"

namespace assetkit {

namespace {

class Bytes {
public:
    void u8(uint32_t v) { _data.push_back(uint8_t(v)); }
    void u16(uint32_t v) { u8(v); u8(v >> 8); }
    void i16(int v) { u16(uint16_t(int16_t(v))); }
    void u32(uint32_t v) { u16(v); u16(v >> 16); }
    void i32(int v) { u32(uint32_t(v)); }
    void zeros(size_t n) { _data.insert(_data.end(), n, 0); }
    void string(const std::string& s) {
        if (s.size() > 0xFFFF) throw std::runtime_error("string too long");
        u16(uint32_t(s.size()));
        _data.insert(_data.end(), s.begin(), s.end());
    }
    void append(const std::vector<uint8_t>& b) { _data.insert(_data.end(), b.begin(), b.end()); }
    void patch32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) _data[at + i] = uint8_t(v >> (8 * i));
    }
    size_t size() const { return _data.size(); }
    const std::vector<uint8_t>& data() const { return _data; }

private:
    std::vector<uint8_t> _data;
};

// One frame under construction: its chunks, counted.
class FrameWriter {
public:
    void chunk(uint16_t type, const Bytes& body) {
        _body.u32(uint32_t(body.size() + 6));
        _body.u16(type);
        _body.append(body.data());
        ++_chunks;
    }
    void writeTo(Bytes& out, int duration) const {
        out.u32(uint32_t(_body.size() + 16));
        out.u16(ase::FRAME_MAGIC);
        out.u16(_chunks < 0xFFFF ? uint32_t(_chunks) : 0xFFFFu);
        out.u16(uint32_t(duration));
        out.zeros(2);
        out.u32(uint32_t(_chunks));
        out.append(_body.data());
    }

private:
    Bytes _body;
    int _chunks = 0;
};

Bytes userData(const std::optional<std::string>& text, const std::optional<uint32_t>& colour) {
    Bytes b;
    b.u32((text ? 1u : 0u) | (colour ? 2u : 0u));
    if (text) b.string(*text);
    if (colour) {
        b.u8(redOf(*colour));
        b.u8(greenOf(*colour));
        b.u8(blueOf(*colour));
        b.u8(alphaOf(*colour));
    }
    return b;
}

std::vector<uint8_t> deflate(const std::vector<uint8_t>& raw) {
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib compression failed");
    out.resize(size);
    return out;
}

std::vector<uint8_t> pixelBytes(const AseDocument& doc, const Image& image, const std::string& where) {
    std::vector<uint8_t> out;
    for (uint32_t p : image.pixels) {
        switch (doc.mode) {
        case ColorMode::RGBA:
            out.push_back(redOf(p));
            out.push_back(greenOf(p));
            out.push_back(blueOf(p));
            out.push_back(alphaOf(p));
            break;
        case ColorMode::GRAYSCALE: {
            int value = (redOf(p) * 299 + greenOf(p) * 587 + blueOf(p) * 114 + 500) / 1000;
            out.push_back(p == 0 ? 0 : uint8_t(value));
            out.push_back(alphaOf(p));
            break;
        }
        case ColorMode::INDEXED: {
            size_t index = 0;
            if (p != 0) {
                for (index = 1; index < doc.palette.size(); ++index)
                    if (doc.palette[index].argb == p) break;
                if (index == doc.palette.size()) {
                    char hex[16];
                    std::snprintf(hex, sizeof hex, "%08X", p);
                    throw std::runtime_error(where + ": colour " + hex + " is not in the palette");
                }
            }
            out.push_back(uint8_t(index));
            break;
        }
        }
    }
    return out;
}

void checkDocument(const AseDocument& doc) {
    if (doc.width <= 0 || doc.height <= 0 || doc.width > 0xFFFF || doc.height > 0xFFFF)
        throw std::runtime_error("sprite size out of range");
    if (doc.frames.empty()) throw std::runtime_error("a sprite needs at least one frame");
    if (doc.mode == ColorMode::INDEXED && (doc.palette.empty() || doc.palette.size() > 256))
        throw std::runtime_error("an indexed sprite needs 1 to 256 palette entries");
    for (const AseTag& tag : doc.tags)
        if (tag.from < 0 || tag.to < tag.from || tag.to >= int(doc.frames.size()))
            throw std::runtime_error("tag '" + tag.name + "' lies outside the frames");
    for (const AseFrame& frame : doc.frames) {
        if (frame.duration < 1 || frame.duration > 0xFFFF) throw std::runtime_error("frame duration out of range");
        if (frame.layerImages.size() != doc.layers.size()) throw std::runtime_error("frame without one picture per layer");
    }
}

}  // namespace

std::vector<uint8_t> writeAseprite(const AseDocument& doc, AseWriteStats* stats) {
    checkDocument(doc);
    AseWriteStats counted;
    Bytes out;

    // File header (128 bytes); the size is patched at the end.
    out.u32(0);
    out.u16(ase::FILE_MAGIC);
    out.u16(uint32_t(doc.frames.size()));
    out.u16(uint32_t(doc.width));
    out.u16(uint32_t(doc.height));
    out.u16(uint32_t(doc.mode));
    out.u32(1);  // layer opacity is valid
    out.u16(uint32_t(doc.frames[0].duration));
    out.u32(0);
    out.u32(0);
    out.u8(0);  // transparent palette index
    out.zeros(3);
    out.u16(uint32_t(doc.palette.size() == 256 ? 0 : doc.palette.size()));
    out.u8(1);
    out.u8(1);
    out.i16(0);
    out.i16(0);
    out.u16(16);
    out.u16(16);
    out.zeros(84);

    // Per layer, the frame whose cel an identical later cel links to.
    struct Stored {
        Rect bounds;
        Image image;
        int frame;
    };
    std::vector<std::vector<Stored>> stored(doc.layers.size());

    for (size_t f = 0; f < doc.frames.size(); ++f) {
        const AseFrame& frame = doc.frames[f];
        FrameWriter fw;
        if (f == 0) {
            Bytes profile;
            profile.u16(1);  // sRGB
            profile.u16(0);
            profile.i32(0);
            profile.zeros(8);
            fw.chunk(ase::CHUNK_COLOR_PROFILE, profile);

            if (!doc.palette.empty()) {
                Bytes palette;
                palette.u32(uint32_t(doc.palette.size()));
                palette.u32(0);
                palette.u32(uint32_t(doc.palette.size() - 1));
                palette.zeros(8);
                for (const PaletteEntry& e : doc.palette) {
                    palette.u16(e.name.empty() ? 0 : 1);
                    palette.u8(redOf(e.argb));
                    palette.u8(greenOf(e.argb));
                    palette.u8(blueOf(e.argb));
                    palette.u8(alphaOf(e.argb));
                    if (!e.name.empty()) palette.string(e.name);
                }
                fw.chunk(ase::CHUNK_PALETTE, palette);

                Bytes old;  // the older packet form, kept for older readers
                old.u16(1);
                old.u8(0);
                old.u8(uint32_t(doc.palette.size() == 256 ? 0 : doc.palette.size()));
                for (const PaletteEntry& e : doc.palette) {
                    old.u8(redOf(e.argb));
                    old.u8(greenOf(e.argb));
                    old.u8(blueOf(e.argb));
                }
                fw.chunk(ase::CHUNK_OLD_PALETTE, old);
            }
            if (doc.spriteText) fw.chunk(ase::CHUNK_USER_DATA, userData(doc.spriteText, std::nullopt));

            for (const AseLayer& layer : doc.layers) {
                Bytes b;
                b.u16(layer.flags);
                b.i16(layer.type);
                b.i16(layer.childLevel);
                b.i16(0);
                b.i16(0);
                b.i16(layer.blendMode);
                b.u8(255);
                b.zeros(3);
                b.string(layer.name);
                fw.chunk(ase::CHUNK_LAYER, b);
                if (layer.userText) fw.chunk(ase::CHUNK_USER_DATA, userData(layer.userText, std::nullopt));
            }

            if (!doc.tags.empty()) {
                Bytes b;
                b.u16(uint32_t(doc.tags.size()));
                b.zeros(8);
                for (const AseTag& tag : doc.tags) {
                    b.u16(uint32_t(tag.from));
                    b.u16(uint32_t(tag.to));
                    b.u8(tag.direction);
                    b.u16(0);  // repeat: endless
                    b.zeros(6);
                    b.u8(tag.colour >> 16);
                    b.u8(tag.colour >> 8);
                    b.u8(tag.colour);
                    b.u8(0);
                    b.string(tag.name);
                }
                fw.chunk(ase::CHUNK_TAGS, b);
            }

            for (const AseSlice& slice : doc.slices) {
                Bytes b;
                b.u32(1);
                b.u32((slice.centre ? 1u : 0u) | (slice.pivot ? 2u : 0u));
                b.u32(0);
                b.string(slice.name);
                b.u32(0);
                b.i32(slice.bounds.x);
                b.i32(slice.bounds.y);
                b.u32(uint32_t(slice.bounds.width));
                b.u32(uint32_t(slice.bounds.height));
                if (slice.centre) {
                    b.i32(slice.centre->x);
                    b.i32(slice.centre->y);
                    b.u32(uint32_t(slice.centre->width));
                    b.u32(uint32_t(slice.centre->height));
                }
                if (slice.pivot) {
                    b.i32(slice.pivot->first);
                    b.i32(slice.pivot->second);
                }
                fw.chunk(ase::CHUNK_SLICE, b);
                if (slice.colour) fw.chunk(ase::CHUNK_USER_DATA, userData(std::nullopt, slice.colour));
            }
        }

        for (size_t l = 0; l < doc.layers.size(); ++l) {
            if (doc.layers[l].type != 0) continue;
            const Image& full = frame.layerImages[l];
            if (full.width != doc.width || full.height != doc.height)
                throw std::runtime_error("layer picture of the wrong size in frame " + std::to_string(f));
            Rect bounds = opaqueBounds(full);
            if (bounds.empty()) continue;
            Image image = crop(full, bounds);

            Bytes cel;
            cel.u16(uint32_t(l));
            cel.i16(bounds.x);
            cel.i16(bounds.y);
            cel.u8(255);
            const Stored* same = nullptr;
            for (const Stored& s : stored[l])
                if (s.bounds == bounds && s.image == image) same = &s;
            if (same) {
                cel.u16(ase::CEL_LINKED);
                cel.zeros(7);
                cel.u16(uint32_t(same->frame));
                ++counted.linkedCels;
            } else {
                cel.u16(ase::CEL_COMPRESSED);
                cel.zeros(7);
                cel.u16(uint32_t(bounds.width));
                cel.u16(uint32_t(bounds.height));
                cel.append(deflate(pixelBytes(doc, image, "layer '" + doc.layers[l].name + "' frame " + std::to_string(f))));
                stored[l].push_back({bounds, image, int(f)});
                ++counted.compressedCels;
            }
            fw.chunk(ase::CHUNK_CEL, cel);
        }
        fw.writeTo(out, frame.duration);
    }

    std::vector<uint8_t> bytes = out.data();
    uint32_t size = uint32_t(bytes.size());
    for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(size >> (8 * i));
    if (stats) *stats = counted;
    return bytes;
}

}  // namespace assetkit
