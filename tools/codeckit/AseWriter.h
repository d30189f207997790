// Sprite files in the Aseprite format, field by field: a little-endian writer, the
// file, frame and chunk framing, and the bodies of the chunks this tree writes. The
// asset compiler builds its sprites from these; tests build small files with them,
// damaged ones too (every field can be given a wrong value).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace codeckit::ase {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t FILE_MAGIC = 0xA5E0;
constexpr uint16_t FRAME_MAGIC = 0xF1FA;
constexpr uint16_t CHUNK_OLD_PALETTE = 0x0004;
constexpr uint16_t CHUNK_LAYER = 0x2004;
constexpr uint16_t CHUNK_CEL = 0x2005;
constexpr uint16_t CHUNK_COLOR_PROFILE = 0x2007;
constexpr uint16_t CHUNK_TAGS = 0x2018;
constexpr uint16_t CHUNK_PALETTE = 0x2019;
constexpr uint16_t CHUNK_USER_DATA = 0x2020;
constexpr uint16_t CHUNK_SLICE = 0x2022;
constexpr uint16_t LAYER_VISIBLE = 1;
constexpr uint16_t LAYER_EDITABLE = 2;
constexpr uint16_t CEL_RAW = 0;
constexpr uint16_t CEL_LINKED = 1;
constexpr uint16_t CEL_COMPRESSED = 2;
constexpr uint8_t FORWARD = 0;
constexpr uint8_t REVERSE = 1;
constexpr uint8_t PING_PONG = 2;
constexpr uint32_t SLICE_NINE = 1;
constexpr uint32_t SLICE_PIVOT = 2;

// Appends little-endian fields; every writing method returns *this for chaining.
// Values are cut to the field's width.
class ByteWriter {
public:
    ByteWriter() { _b.reserve(64); }  // most bodies are short; also spares GCC 12 a false -Warray-bounds
    ByteWriter& u8(uint32_t v) { _b.push_back(uint8_t(v)); return *this; }
    ByteWriter& u16(uint32_t v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    ByteWriter& i16(int v) { return u16(uint16_t(int16_t(v))); }
    ByteWriter& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    ByteWriter& i32(int64_t v) { return u32(uint32_t(v)); }
    ByteWriter& fill(size_t n, int v = 0) { _b.resize(_b.size() + n, uint8_t(v)); return *this; }
    ByteWriter& raw(const Bytes& bytes) { _b.insert(_b.end(), bytes.begin(), bytes.end()); return *this; }
    ByteWriter& raw(std::initializer_list<int> bytes) {
        for (int v : bytes) u8(uint32_t(v));
        return *this;
    }
    // A u16 byte count, then the bytes; throws std::runtime_error past 65535 bytes.
    ByteWriter& str(const std::string& s);
    // Overwrites four bytes at `at` with v.
    void patch32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) _b[at + i] = uint8_t(v >> (8 * i));
    }
    size_t size() const { return _b.size(); }
    const Bytes& bytes() const { return _b; }
    operator Bytes() const { return _b; }

private:
    Bytes _b;
};

// The 128-byte file header. The defaults are those of a valid file.
struct Header {
    int64_t fileSize = 0;  // file() puts in the real size
    int magic = FILE_MAGIC;
    int frames = 1;
    int width = 0, height = 0;
    int colorDepth = 32;
    int64_t flags = 1;  // layer opacity is valid
    int speed = 100;    // deprecated frame duration
    int64_t word20 = 0, word24 = 0;  // reserved, zero
    int transparentIndex = 0;
    int numColors = 256;  // 0 also means 256
    int pixelWidth = 1, pixelHeight = 1;
    int gridX = 0, gridY = 0, gridWidth = 16, gridHeight = 16;
};

// The frame header's fields that a test may want wrong; -1 counts the chunks.
struct FrameFields {
    int duration = 100;
    int64_t numChunks = -1;
    int oldNumChunks = -1;  // -1: numChunks, or 0xFFFF when that does not fit
    int magic = FRAME_MAGIC;
};

Bytes header(const Header& h);
// The header with the whole file's size, then the frames.
Bytes file(Header h, const std::vector<Bytes>& frames);
Bytes frame(const std::vector<Bytes>& chunks, const FrameFields& fields = {});
// Size (body + 6), type, body.
Bytes chunk(uint16_t type, const Bytes& body);

// zlib stream of raw at the given level; throws std::runtime_error when zlib fails.
Bytes compress(const Bytes& raw, int level = 9);

// --- chunk bodies -------------------------------------------------------------------

struct Layer {
    std::string name;
    int flags = LAYER_VISIBLE;
    int type = 0;  // 0 image layer, 1 group
    int childLevel = 0;
    int blendMode = 0;
    int opacity = 255;
};
Bytes layerBody(const Layer& layer);

// Where a cel sits: its layer, position and opacity.
struct CelPlace {
    int layer = 0;
    int x = 0, y = 0;
    int opacity = 255;
};
// The cel header of the given type; the caller appends the type's own fields.
ByteWriter celHead(const CelPlace& at, int celType);
// pixels in the file's colour depth, row by row.
Bytes rawCelBody(const CelPlace& at, int width, int height, const Bytes& pixels);
// stream: the pixels as a zlib stream (compress()).
Bytes compressedCelBody(const CelPlace& at, int width, int height, const Bytes& stream);
Bytes linkedCelBody(const CelPlace& at, int linkedFrame);

struct Tag {
    int from = 0, to = 0;
    int direction = FORWARD;
    std::string name;
    uint32_t colour = 0;  // 0xRRGGBB
    int repeat = 0;       // 0: endless
};
Bytes tagsBody(const std::vector<Tag>& tags);

struct PaletteColour {
    uint32_t argb = 0;
    std::string name;  // written when not empty
};
// Entries first .. first + colours.size() - 1 of a palette of paletteSize entries.
Bytes paletteBody(int64_t paletteSize, int64_t first, const std::vector<PaletteColour>& colours);
// The older palette chunk: one packet of RGB colours from index 0 (count 0 means 256).
Bytes oldPaletteBody(const std::vector<uint32_t>& argb);

struct SliceKey {
    int64_t frame = 0;
    int64_t x = 0, y = 0, width = 0, height = 0;
    int64_t centreX = 0, centreY = 0, centreWidth = 0, centreHeight = 0;  // written with SLICE_NINE
    int64_t pivotX = 0, pivotY = 0;                                        // written with SLICE_PIVOT
};
Bytes sliceBody(const std::string& name, uint32_t flags, const std::vector<SliceKey>& keys);

// Text and colour (0xAARRGGBB, written as RGBA), each when present.
Bytes userDataBody(const std::optional<std::string>& text, const std::optional<uint32_t>& argb = std::nullopt);

// The colour profile chunk of a sprite in sRGB.
Bytes srgbProfileBody();

}  // namespace codeckit::ase
