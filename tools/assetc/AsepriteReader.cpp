// A small, bounds-checked reader of the files the writer makes (and of editor files in
// the same features): header, frames, layers, cels, palette, tags, slices. It serves the
// contact sheet and the asset checks; the game has its own reader.
#include <zlib.h>

#include <algorithm>
#include <stdexcept>

#include "tools/assetc/Aseprite.h"

namespace assetkit {

namespace {

// Reads bytes from a range it does not own, so the data must outlive the Reader and every block
// taken from it. Every read checks the remaining length first and throws std::runtime_error
// instead of reading past the end.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : _data(data), _size(size) {}
    size_t left() const { return _size - _pos; }
    void need(size_t n) const {
        if (n > left()) throw std::runtime_error("unexpected end of data");
    }
    uint32_t u8() { need(1); return _data[_pos++]; }
    // Values are little-endian. The low byte is read in its own statement so it is surely read
    // first: bytes 0x34 0x12 give 0x1234.
    uint32_t u16() { uint32_t lo = u8(); return lo | u8() << 8; }
    int16_t i16() { return int16_t(u16()); }
    uint32_t u32() { uint32_t lo = u16(); return lo | u16() << 16; }
    int32_t i32() { return int32_t(u32()); }
    void skip(size_t n) { need(n); _pos += n; }
    // A string is a 16-bit length followed by that many bytes, with no terminator.
    std::string string() {
        size_t n = u16();
        need(n);
        std::string s(reinterpret_cast<const char*>(_data + _pos), n);
        _pos += n;
        return s;
    }
    // Returns a reader over the next n bytes and moves this reader past them. A chunk parser that
    // reads fewer bytes than the chunk holds therefore leaves the next chunk aligned.
    Reader block(size_t n) {
        need(n);
        Reader r(_data + _pos, n);
        _pos += n;
        return r;
    }
    std::vector<uint8_t> rest() {
        std::vector<uint8_t> v(_data + _pos, _data + _size);
        _pos = _size;
        return v;
    }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _pos = 0;
};

// The output must be exactly expected bytes. A zlib error, a stream that inflates to fewer bytes,
// or one that does not fit the buffer all throw.
std::vector<uint8_t> inflateAll(const std::vector<uint8_t>& in, size_t expected) {
    std::vector<uint8_t> out(expected);
    uLongf size = uLongf(expected);
    int rc = uncompress(out.data(), &size, in.data(), uLong(in.size()));
    if (rc != Z_OK || size != expected) throw std::runtime_error("damaged zlib stream in a cel");
    return out;
}

Image decodePixels(const AseFile& file, int width, int height, const std::vector<uint8_t>& raw) {
    // Depth 32 gives 4 bytes per pixel as R, G, B, A; depth 16 gives grey then alpha; depth 8
    // gives a palette index.
    int bpp = file.colorDepth / 8;
    if (size_t(width) * height * bpp != raw.size()) throw std::runtime_error("cel pixel data of the wrong length");
    Image image(width, height);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const uint8_t* p = raw.data() + i * bpp;
        uint32_t word = 0;
        // For example, the bytes 0A 14 1E FF become 0xFF0A141E.
        if (bpp == 4) word = argb(p[3], p[0], p[1], p[2]);
        else if (bpp == 2) word = argb(p[1], p[0], p[0], p[0]);
        else if (p[0] != file.transparentIndex && p[0] < file.palette.size()) word = file.palette[p[0]];
        image.pixels[i] = word;
    }
    return image;
}

}  // namespace

AseFile readAseprite(const std::vector<uint8_t>& bytes) {
    Reader in(bytes.data(), bytes.size());
    AseFile file;
    // The header is read as its own 128-byte block, so the frames always start at byte 128,
    // however much of the header is used. The leading file-size word is not checked.
    Reader header = in.block(128);
    header.u32();
    if (header.u16() != ase::FILE_MAGIC) throw std::runtime_error("not an Aseprite file (bad magic)");
    int frames = int(header.u16());
    file.width = int(header.u16());
    file.height = int(header.u16());
    file.colorDepth = int(header.u16());
    if (file.colorDepth != 8 && file.colorDepth != 16 && file.colorDepth != 32)
        throw std::runtime_error("unsupported colour depth " + std::to_string(file.colorDepth));
    // These two header fields are skipped, but the two reserved words after them must be zero.
    header.u32();
    header.u16();
    if (header.u32() != 0 || header.u32() != 0) throw std::runtime_error("reserved header words are not zero");
    file.transparentIndex = int(header.u8());

    for (int f = 0; f < frames; ++f) {
        // A frame header is 16 bytes. When its 32-bit chunk count is 0, the older 16-bit count is
        // used instead.
        Reader frameHeader = in.block(16);
        uint32_t size = frameHeader.u32();
        if (frameHeader.u16() != ase::FRAME_MAGIC) throw std::runtime_error("bad frame magic");
        uint32_t oldChunks = frameHeader.u16();
        AseReadFrame frame;
        frame.duration = int(frameHeader.u16());
        frameHeader.skip(2);
        uint32_t chunks = frameHeader.u32();
        if (chunks == 0) chunks = oldChunks;
        // The size includes the 16-byte header, so it is checked before subtracting to avoid
        // wrapping round to a huge unsigned length. Bytes in the body after the counted chunks are
        // skipped, since the whole block was already taken.
        if (size < 16) throw std::runtime_error("frame size below its header");
        Reader body = in.block(size - 16);
        for (uint32_t c = 0; c < chunks; ++c) {
            uint32_t chunkSize = body.u32();
            uint16_t type = uint16_t(body.u16());
            // The chunk size includes its 6-byte size and type header.
            if (chunkSize < 6) throw std::runtime_error("chunk size below its header");
            Reader chunk = body.block(chunkSize - 6);
            frame.chunkTypes.push_back(type);
            switch (type) {
            // Layers are kept in file order, and cels name them by that index.
            case ase::CHUNK_LAYER: {
                AseLayer layer;
                layer.flags = uint16_t(chunk.u16());
                layer.type = chunk.i16();
                layer.childLevel = chunk.i16();
                chunk.skip(4);
                layer.blendMode = chunk.i16();
                chunk.skip(4);
                layer.name = chunk.string();
                // Only the flags, type, child level, blend mode and name are kept.
                file.layers.push_back(layer);
                break;
            }
            case ase::CHUNK_PALETTE: {
                chunk.u32();
                uint32_t first = chunk.u32(), last = chunk.u32();
                chunk.skip(8);
                if (last >= 256 || first > last) throw std::runtime_error("palette range out of bounds");
                // The palette grows to last + 1 entries, with new ones zero, so palette chunks can
                // arrive in any order of ranges.
                if (file.palette.size() <= last) file.palette.resize(last + 1, 0);
                for (uint32_t i = first; i <= last; ++i) {
                    uint32_t flags = chunk.u16();
                    uint32_t r = chunk.u8(), g = chunk.u8(), b = chunk.u8(), a = chunk.u8();
                    // An entry whose flag bit 1 is set carries a name, which is read only to step
                    // over it. Entries are stored as RGBA bytes and kept as ARGB words.
                    if (flags & 1) chunk.string();
                    file.palette[i] = argb(uint8_t(a), uint8_t(r), uint8_t(g), uint8_t(b));
                }
                break;
            }
            case ase::CHUNK_TAGS: {
                uint32_t count = chunk.u16();
                chunk.skip(8);
                for (uint32_t t = 0; t < count; ++t) {
                    AseTag tag;
                    tag.from = int(chunk.u16());
                    tag.to = int(chunk.u16());
                    tag.direction = uint8_t(chunk.u8());
                    chunk.skip(8);
                    uint32_t r = chunk.u8(), g = chunk.u8(), b = chunk.u8();
                    // Three colour bytes are packed as 0xRRGGBB; the fourth byte is skipped.
                    tag.colour = r << 16 | g << 8 | b;
                    chunk.u8();
                    tag.name = chunk.string();
                    file.tags.push_back(tag);
                }
                break;
            }
            case ase::CHUNK_SLICE: {
                // Flag bit 1 means each key carries a nine-slice centre, and bit 2 means each key
                // carries a pivot.
                int32_t keys = chunk.i32();
                uint32_t flags = chunk.u32();
                chunk.u32();
                AseSlice slice;
                slice.name = chunk.string();
                for (int32_t k = 0; k < keys; ++k) {
                    chunk.u32();
                    Rect r;
                    r.x = chunk.i32();
                    r.y = chunk.i32();
                    r.width = chunk.i32();
                    r.height = chunk.i32();
                    std::optional<Rect> centre;
                    if (flags & 1) {
                        Rect cr;
                        cr.x = chunk.i32();
                        cr.y = chunk.i32();
                        cr.width = chunk.i32();
                        cr.height = chunk.i32();
                        centre = cr;
                    }
                    std::optional<std::pair<int, int>> pivot;
                    if (flags & 2) {
                        int px = chunk.i32();
                        pivot = std::make_pair(px, int(chunk.i32()));
                    }
                    // Only the first key's bounds, centre and pivot are kept; later keys are read
                    // just to move past them. With no keys, the slice keeps its default bounds.
                    if (k == 0) {
                        slice.bounds = r;
                        slice.centre = centre;
                        slice.pivot = pivot;
                    }
                }
                file.slices.push_back(slice);
                break;
            }
            // User-data chunks are only counted. Their contents are skipped along with the rest of
            // the chunk block.
            case ase::CHUNK_USER_DATA:
                ++file.userDataChunks;
                break;
            case ase::CHUNK_CEL: {
                AseCel cel;
                cel.layer = int(chunk.u16());
                cel.x = chunk.i16();
                cel.y = chunk.i16();
                chunk.u8();
                cel.type = uint16_t(chunk.u16());
                chunk.skip(7);
                // The layer must already have been read, so layer chunks have to come before any
                // cel that uses them.
                if (cel.layer >= int(file.layers.size())) throw std::runtime_error("cel of a layer that does not exist");
                if (cel.type == ase::CEL_LINKED) {
                    cel.linkedFrame = int(chunk.u16());
                    // The target frame must be earlier in the file. Among that frame's cels on the
                    // same layer, the last one wins, and its already decoded pixels are copied.
                    if (cel.linkedFrame >= f) throw std::runtime_error("linked cel names a later frame");
                    const AseCel* target = nullptr;
                    for (const AseCel& other : file.frames[cel.linkedFrame].cels)
                        if (other.layer == cel.layer) target = &other;
                    if (!target) throw std::runtime_error("linked cel names a frame without that layer's cel");
                    cel.image = target->image;
                } else if (cel.type == ase::CEL_RAW || cel.type == ase::CEL_COMPRESSED) {
                    // The pixel data is the rest of the chunk. For a compressed cel, it must
                    // inflate to exactly w × h × bytes per pixel.
                    int w = int(chunk.u16()), h = int(chunk.u16());
                    std::vector<uint8_t> data = chunk.rest();
                    if (cel.type == ase::CEL_COMPRESSED)
                        data = inflateAll(data, size_t(w) * h * (file.colorDepth / 8));
                    cel.image = decodePixels(file, w, h, data);
                } else {
                    throw std::runtime_error("unsupported cel type " + std::to_string(cel.type));
                }
                frame.cels.push_back(std::move(cel));
                break;
            }
            default:
                break;
            }
        }
        file.frames.push_back(std::move(frame));
    }
    return file;
}

// Starts from a canvas-sized picture and draws layers in index order, bottom first. It skips
// groups and hidden layers and places each cel's pixels at its x, y offset. A frame index outside
// the frames throws std::out_of_range.
Image composeFrame(const AseFile& file, int frameIndex) {
    Image out(file.width, file.height);
    const AseReadFrame& frame = file.frames.at(size_t(frameIndex));
    for (size_t l = 0; l < file.layers.size(); ++l) {
        const AseLayer& layer = file.layers[l];
        if (layer.type != 0 || !(layer.flags & ase::LAYER_VISIBLE)) continue;
        for (const AseCel& cel : frame.cels) {
            if (cel.layer != int(l)) continue;
            for (int y = 0; y < cel.image.height; ++y)
                for (int x = 0; x < cel.image.width; ++x) {
                    uint32_t src = cel.image.at(x, y);
                    uint32_t a = alphaOf(src);
                    // Fully transparent source pixels leave the canvas as it is.
                    if (a == 0) continue;
                    uint32_t dst = out.at(cel.x + x, cel.y + y);
                    // An opaque source pixel, or a canvas pixel still 0, is simply replaced.
                    if (a == 255 || dst == 0) {
                        out.set(cel.x + x, cel.y + y, src);
                        continue;
                    }
                    // Each colour channel is mixed by source alpha: with a = 128, source 255 over
                    // 0 gives 32640 / 255 = 128. The result's alpha is the larger of the two
                    // alphas.
                    auto mix = [a](uint32_t s, uint32_t d) { return uint8_t((s * a + d * (255 - a)) / 255); };
                    out.set(cel.x + x, cel.y + y,
                            argb(uint8_t(std::max<uint32_t>(a, alphaOf(dst))), mix(redOf(src), redOf(dst)),
                                 mix(greenOf(src), greenOf(dst)), mix(blueOf(src), blueOf(dst))));
                }
        }
    }
    return out;
}

}  // namespace assetkit
