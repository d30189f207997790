// Writes sprite documents chunk by chunk as the editor does: the first frame carries the
// colour profile, the palette (new and old form), the layers, the tags and the slices,
// then every frame its cels, each cut to the bounds of its visible pixels and stored as
// a zlib stream, or as a link to an earlier frame when the same picture repeats.
#include <stdexcept>

#include "tools/assetc/Aseprite.h"

namespace assetkit {

namespace {

using ase::Bytes;

// Turns a cropped picture into the raw pixel bytes a cel stores in the sprite's colour mode: four
// bytes per pixel for RGBA, two for grayscale and one for indexed. The where text names the layer
// and frame in any error.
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
            // Luma is computed with weights 299/587/114 per thousand and rounded by adding 500
            // before the division. Opaque red 0xFFFF0000 gives (255*299+500)/1000 = 76, and the
            // alpha byte follows unchanged.
            int value = (redOf(p) * 299 + greenOf(p) * 587 + blueOf(p) * 114 + 500) / 1000;
            out.push_back(p == 0 ? 0 : uint8_t(value));
            out.push_back(alphaOf(p));
            break;
        }
        case ColorMode::INDEXED: {
            // Index 0 stands for the transparent word 0, so the search for any other colour starts
            // at 1, and the first matching entry from there wins.
            size_t index = 0;
            if (p != 0) {
                for (index = 1; index < doc.palette.size(); ++index)
                    if (doc.palette[index].argb == p) break;
                // A colour with no entry from index 1 on stops the whole write, naming the layer,
                // the frame and the colour as eight hex digits.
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

// Rejects a document the writer cannot encode before any byte is built. Sizes and durations must
// fit in 16 bits, each tag must cover an inclusive frame range inside the sprite, and every frame
// must hold exactly one picture per layer.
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
    // Validation runs first, so doc.frames[0] below exists and every layerImages index used in the
    // loop is in range.
    checkDocument(doc);
    AseWriteStats counted;

    ase::Header header;
    header.frames = int(doc.frames.size());
    header.width = doc.width;
    header.height = doc.height;
    header.colorDepth = int(doc.mode);
    // The header speed is taken from the first frame; each frame still carries its own duration in
    // its frame header.
    header.speed = doc.frames[0].duration;
    // A full 256-entry palette is recorded as 0 colours; any smaller count, including 0 when there
    // is no palette, is written as is.
    header.numColors = int(doc.palette.size() == 256 ? 0 : doc.palette.size());

    // Per layer, the frame whose cel an identical later cel links to.
    struct Stored {
        Rect bounds;
        Image image;
        int frame;
    };
    // One list per layer. Entries are added only for cels written in full, so no two entries of a
    // layer are equal and at most one can match.
    std::vector<std::vector<Stored>> stored(doc.layers.size());

    std::vector<Bytes> frames;
    for (size_t f = 0; f < doc.frames.size(); ++f) {
        const AseFrame& frame = doc.frames[f];
        std::vector<Bytes> chunks;
        // Document-wide chunks go into the first frame only, ahead of that frame's cels.
        if (f == 0) {
            chunks.push_back(ase::chunk(ase::CHUNK_COLOR_PROFILE, ase::srgbProfileBody()));

            if (!doc.palette.empty()) {
                std::vector<ase::PaletteColour> colours;
                std::vector<uint32_t> argb;
                for (const PaletteEntry& e : doc.palette) {
                    colours.push_back({e.argb, e.name});
                    argb.push_back(e.argb);
                }
                // The new palette chunk covers entries 0 to size-1 with their names; the old form
                // gets the colours only.
                chunks.push_back(ase::chunk(ase::CHUNK_PALETTE, ase::paletteBody(int64_t(colours.size()), 0, colours)));
                // the older packet form, kept for older readers
                chunks.push_back(ase::chunk(ase::CHUNK_OLD_PALETTE, ase::oldPaletteBody(argb)));
            }
            // Placed right after the palette chunks and ahead of any layer, as the sprite's own
            // text.
            if (doc.spriteText) chunks.push_back(ase::chunk(ase::CHUNK_USER_DATA, ase::userDataBody(doc.spriteText)));

            for (const AseLayer& layer : doc.layers) {
                chunks.push_back(ase::chunk(ase::CHUNK_LAYER, ase::layerBody({.name = layer.name,
                                                                             .flags = layer.flags,
                                                                             .type = layer.type,
                                                                             .childLevel = layer.childLevel,
                                                                             .blendMode = layer.blendMode})));
                // Emitted straight after its layer chunk, so the text is paired with that layer
                // and not with the next one.
                if (layer.userText) chunks.push_back(ase::chunk(ase::CHUNK_USER_DATA, ase::userDataBody(layer.userText)));
            }

            if (!doc.tags.empty()) {
                std::vector<ase::Tag> tags;
                for (const AseTag& tag : doc.tags) tags.push_back({tag.from, tag.to, tag.direction, tag.name, tag.colour});
                chunks.push_back(ase::chunk(ase::CHUNK_TAGS, ase::tagsBody(tags)));
            }

            for (const AseSlice& slice : doc.slices) {
                ase::SliceKey key;
                key.x = slice.bounds.x;
                key.y = slice.bounds.y;
                key.width = slice.bounds.width;
                key.height = slice.bounds.height;
                if (slice.centre) {
                    key.centreX = slice.centre->x;
                    key.centreY = slice.centre->y;
                    key.centreWidth = slice.centre->width;
                    key.centreHeight = slice.centre->height;
                }
                if (slice.pivot) {
                    key.pivotX = slice.pivot->first;
                    key.pivotY = slice.pivot->second;
                }
                // Each slice has a single key, and the flags announce which optional parts that
                // key fills. A slice with a pivot but no centre gets only SLICE_PIVOT.
                const uint32_t flags = (slice.centre ? ase::SLICE_NINE : 0u) | (slice.pivot ? ase::SLICE_PIVOT : 0u);
                chunks.push_back(ase::chunk(ase::CHUNK_SLICE, ase::sliceBody(slice.name, flags, {key})));
                // A user-data chunk carrying only the colour, following the slice chunk it belongs
                // to.
                if (slice.colour) chunks.push_back(ase::chunk(ase::CHUNK_USER_DATA, ase::userDataBody(std::nullopt, slice.colour)));
            }
        }

        for (size_t l = 0; l < doc.layers.size(); ++l) {
            // Only layers of type 0 get cels. Other layers still keep their index, so cel layer
            // numbers keep matching the order of the layer chunks.
            if (doc.layers[l].type != 0) continue;
            const Image& full = frame.layerImages[l];
            if (full.width != doc.width || full.height != doc.height)
                throw std::runtime_error("layer picture of the wrong size in frame " + std::to_string(f));
            // A layer picture with no non-zero pixel yields no cel at all in this frame.
            Rect bounds = opaqueBounds(full);
            if (bounds.empty()) continue;
            Image image = crop(full, bounds);

            // The cel is placed at the crop's top-left corner. An 8x8 shape at (10,4) in a 64x64
            // sprite is stored as an 8x8 cel at (10,4).
            const ase::CelPlace at{int(l), bounds.x, bounds.y};
            const Stored* same = nullptr;
            for (const Stored& s : stored[l])
                if (s.bounds == bounds && s.image == image) same = &s;
            if (same) {
                // The link names the frame holding the full pixels, which is always an earlier
                // frame of the same layer.
                chunks.push_back(ase::chunk(ase::CHUNK_CEL, ase::linkedCelBody(at, same->frame)));
                ++counted.linkedCels;
            } else {
                const std::string where = "layer '" + doc.layers[l].name + "' frame " + std::to_string(f);
                // Pixel bytes are converted in the document's colour mode and compressed at level
                // 9.
                const Bytes stream = ase::compress(pixelBytes(doc, image, where), 9);
                chunks.push_back(ase::chunk(ase::CHUNK_CEL, ase::compressedCelBody(at, bounds.width, bounds.height, stream)));
                stored[l].push_back({bounds, image, int(f)});
                ++counted.compressedCels;
            }
        }
        frames.push_back(ase::frame(chunks, {.duration = frame.duration}));
    }

    std::vector<uint8_t> bytes = ase::file(header, frames);
    // Stats are filled in only after the whole file is built, so a throw leaves the caller's stats
    // untouched.
    if (stats) *stats = counted;
    return bytes;
}

}  // namespace assetkit
