// Compilers of the picture and sprite sources.
#include "tools/assetc/PixelSources.h"

#include <memory>
#include <sstream>

namespace assetkit {

namespace {

// The header lines both kinds share; returns the painter once palette and size are known.
struct Header {
    // Created by the first 'palette' line and null until then; requireHeader and the 'color'
    // directive both test for it.
    std::unique_ptr<PixelPainter> painter;
    // Both stay 0 until a 'size' line, so requireHeader reads a width of 0 as no size given yet.
    int width = 0, height = 0;
};

// Returns true when the line was a shared header directive and has been applied, and false so the
// caller can try its own directives. Wrong arguments end in SourceError through fail, while a
// non-numeric size or non-hex colour surfaces as std::invalid_argument for the caller to tie to
// the line.
bool readHeaderLine(const SourceText& source, const SourceLine& line, const PixelContext& context, Header& header) {
    const auto& w = line.words;
    if (w[0] == "palette") {
        if (w.size() != 2) source.fail(line, "expected 'palette FILE'");
        if (header.painter) source.fail(line, "palette given twice");
        // The palette path is joined to the sources' root with a '/', so 'palette P' loads
        // sourceRoot + "/" + P.
        header.painter = std::make_unique<PixelPainter>(Palette::load(context.sourceRoot + "/" + w[1]), context.font);
        return true;
    }
    if (w[0] == "color") {
        if (!header.painter) source.fail(line, "'color' before 'palette'");
        if (w.size() < 3 || w[1].size() != 1 || w[2].size() != 6) source.fail(line, "expected 'color KEY RRGGBB [name]'");
        // Six hex digits are made opaque by OR-ing in full alpha: 'color r 3366CC' adds key 'r' as
        // 0xFF3366CC. The optional fourth word becomes the entry's name.
        header.painter->palette().add(
            {w[1][0], 0xFF000000u | uint32_t(std::stoul(w[2], nullptr, 16)), w.size() > 3 ? w[3] : std::string()});
        return true;
    }
    if (w[0] == "size") {
        if (w.size() != 3) source.fail(line, "expected 'size W H'");
        header.width = toInt(w[1]);
        header.height = toInt(w[2]);
        // Each side must be 1 to 1024 pixels.
        if (header.width <= 0 || header.height <= 0 || header.width > 1024 || header.height > 1024)
            source.fail(line, "size out of range");
        return true;
    }
    return false;
}

void requireHeader(const SourceText& source, const SourceLine& line, const Header& header) {
    // Runs before every non-header line, grid rows included, so no drawing can start until both
    // palette and size are known.
    if (!header.painter || header.width == 0) source.fail(line, "'palette' and 'size' must come first");
}

// Splits on commas and needs exactly four integers; "1,2,3" and "1,2,3,4,5" both throw
// std::invalid_argument, which the sprite loop reports against the line.
Rect parseRect(const std::string& text) {
    std::vector<int> v;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) v.push_back(toInt(part));
    if (v.size() != 4) throw std::invalid_argument("expected X,Y,W,H");
    return {v[0], v[1], v[2], v[3]};
}

}  // namespace

// Walks the lines once. Header lines set up the painter and the size, and every other line goes to
// PixelPainter::apply, which may move i past the grid rows it consumes. 'palette' and 'size' may
// come in either order.
Image compilePicture(const SourceText& source, const PixelContext& context) {
    Header header;
    Image image;
    const auto& lines = source.lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        const SourceLine& line = lines[i];
        if (!line.isGridRow) {
            try {
                if (readHeaderLine(source, line, context, header)) {
                    // The canvas is made once, at the first header line after a valid 'size' has
                    // been read.
                    if (header.width && image.width == 0) image = Image(header.width, header.height);
                    continue;
                }
            } catch (const std::invalid_argument& e) {
                // Ties conversion errors to this line, such as a non-hex colour or a non-integer
                // size.
                source.fail(line, e.what());
            }
        }
        requireHeader(source, line, header);
        // apply leaves i on the last line it used, so the loop's ++i resumes after it.
        if (!header.painter->apply(source, i, image)) source.fail(line, "unknown directive '" + line.words[0] + "'");
    }
    // Catches a source that has no drawing lines, where requireHeader never ran.
    if (!header.painter || image.width == 0) throw SourceError(source.path() + ": no 'palette' and 'size'");
    return image;
}

// Builds the document in one pass: layers and groups are declared first, then frames. 'on' picks
// the layer that later drawing paints on, always in the newest frame.
AseDocument compileSprite(const SourceText& source, const PixelContext& context) {
    Header header;
    AseDocument doc;
    doc.mode = ColorMode::INDEXED;
    int current = -1;  // layer the drawing directives paint on
    // Set by the first 'frame'. After that no layer may be added, because each frame's layerImages
    // holds one image per layer, by index.
    bool layersClosed = false;

    // Returns the first normal (type 0) layer with this name; groups are never drawing targets,
    // and an unknown name fails the line.
    auto layerIndex = [&](const SourceLine& line, const std::string& name) {
        for (size_t l = 0; l < doc.layers.size(); ++l)
            if (doc.layers[l].name == name && doc.layers[l].type == 0) return int(l);
        source.fail(line, "unknown layer '" + name + "'");
    };
    // The target is always the newest frame, so a frame can no longer be drawn on once the next
    // one has started.
    auto needFrame = [&](const SourceLine& line) -> AseFrame& {
        if (doc.frames.empty()) source.fail(line, "drawing before the first 'frame'");
        if (current < 0) source.fail(line, "drawing before 'on LAYER'");
        return doc.frames.back();
    };

    const auto& lines = source.lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        const SourceLine& line = lines[i];
        try {
            // Grid rows skip readHeaderLine. A 'size' line is copied into the document's width and
            // height here.
            if (!line.isGridRow && readHeaderLine(source, line, context, header)) {
                doc.width = header.width;
                doc.height = header.height;
                continue;
            }
            requireHeader(source, line, header);
            const auto& w = line.words;
            // Grid rows get an empty op so they fall through every branch to the final else and
            // its grid-row check.
            const std::string op = line.isGridRow ? std::string() : w[0];
            if (op == "mode") {
                if (w.size() != 2) source.fail(line, "expected 'mode indexed|gray|rgba'");
                if (w[1] == "indexed") doc.mode = ColorMode::INDEXED;
                else if (w[1] == "gray") doc.mode = ColorMode::GRAYSCALE;
                else if (w[1] == "rgba") doc.mode = ColorMode::RGBA;
                else source.fail(line, "unknown mode '" + w[1] + "'");
            } else if (op == "layer" || op == "group") {
                if (layersClosed) source.fail(line, "layers must be declared before the first frame");
                if (w.size() < 2) source.fail(line, "expected '" + op + " NAME ...'");
                AseLayer layer;
                layer.name = w[1];
                layer.type = op == "group" ? 1 : 0;
                size_t from = 2;
                // 'hidden' counts only as the third word. It sets flags to LAYER_EDITABLE alone,
                // and the LAYER_VISIBLE test in 'slicefit' reads these flags.
                if (w.size() > 2 && w[2] == "hidden") {
                    layer.flags = ase::LAYER_EDITABLE;
                    from = 3;
                }
                // Options start after the name, or after 'hidden'; blend and level are narrowed to
                // int16_t.
                for (const auto& [key, value] : keyValues(w, from)) {
                    if (key == "blend") layer.blendMode = int16_t(toInt(value));
                    else if (key == "level") layer.childLevel = int16_t(toInt(value));
                    else if (key == "note") layer.userText = value;
                    else source.fail(line, "unknown layer option '" + key + "'");
                }
                doc.layers.push_back(layer);
            } else if (op == "userdata") {
                if (w.size() != 2) source.fail(line, "expected 'userdata \"TEXT\"'");
                doc.spriteText = w[1];
            } else if (op == "frame") {
                if (w.size() != 2) source.fail(line, "expected 'frame DURATION_MS'");
                layersClosed = true;
                AseFrame frame;
                frame.duration = toInt(w[1]);
                // The first frame gets a blank canvas for each normal layer and an empty Image for
                // each group. Each later frame copies the previous frame's images, so layers that
                // are not redrawn carry over.
                if (doc.frames.empty()) {
                    for (const AseLayer& layer : doc.layers)
                        frame.layerImages.push_back(layer.type == 0 ? Image(doc.width, doc.height) : Image());
                } else {
                    frame.layerImages = doc.frames.back().layerImages;
                }
                doc.frames.push_back(std::move(frame));
            } else if (op == "on") {
                if (w.size() != 2) source.fail(line, "expected 'on LAYER'");
                current = layerIndex(line, w[1]);
            } else if (op == "clear") {
                // Resets only the current layer of the newest frame; earlier frames keep their own
                // copies.
                Image& image = needFrame(line).layerImages[size_t(current)];
                image = Image(doc.width, doc.height);
            } else if (op == "cel") {
                Image& image = needFrame(line).layerImages[size_t(current)];
                image = Image(doc.width, doc.height);
                // The rows that follow are drawn as a grid at the origin.
                size_t at = i;
                std::string text;
                // Rebuilds a separate picture source: a grid at 0,0 followed by the cel's rows
                // with their '|' put back, so rows "ab" and ".c" become "grid 0 0\n|ab\n|.c\n".
                text += "grid 0 0\n";
                while (at + 1 < lines.size() && lines[at + 1].isGridRow) {
                    ++at;
                    text += "|" + lines[at].gridRow + "\n";
                }
                // Named after this file and the 'cel' line's number, so an error inside the rows
                // points back at the cel.
                SourceText rows = SourceText::fromString(source.path() + ":" + std::to_string(line.number), text);
                size_t zero = 0;
                header.painter->apply(rows, zero, image);
                // Skips the rows just drawn so the main loop does not treat them as stray grid
                // rows.
                i = at;
            } else if (op == "shift") {
                if (w.size() != 3) source.fail(line, "expected 'shift DX DY'");
                Image& image = needFrame(line).layerImages[size_t(current)];
                // stamp draws the layer onto a fresh canvas of the sprite's size at offset DX,DY,
                // and the result replaces the old image.
                Image moved(doc.width, doc.height);
                stamp(moved, image, toInt(w[1]), toInt(w[2]));
                image = moved;
            } else if (op == "tag") {
                if (w.size() < 5) source.fail(line, "expected 'tag NAME FROM TO DIRECTION [color=RRGGBB]'");
                AseTag tag;
                tag.name = w[1];
                tag.from = toInt(w[2]);
                tag.to = toInt(w[3]);
                if (w[4] == "forward") tag.direction = ase::FORWARD;
                else if (w[4] == "reverse") tag.direction = ase::REVERSE;
                else if (w[4] == "pingpong") tag.direction = ase::PING_PONG;
                else source.fail(line, "unknown direction '" + w[4] + "'");
                for (const auto& [key, value] : keyValues(w, 5)) {
                    if (key == "color") tag.colour = uint32_t(std::stoul(value, nullptr, 16));
                    else source.fail(line, "unknown tag option '" + key + "'");
                }
                doc.tags.push_back(tag);
            } else if (op == "slice" || op == "slicefit") {
                if (w.size() < 6) source.fail(line, "expected '" + op + " NAME X Y W H ...'");
                AseSlice slice;
                slice.name = w[1];
                slice.bounds = {toInt(w[2]), toInt(w[3]), toInt(w[4]), toInt(w[5])};
                for (const auto& [key, value] : keyValues(w, 6)) {
                    if (key == "center") slice.centre = parseRect(value);
                    else if (key == "pivot") {
                        // Padding with ",0,0" lets parseRect read a two-number pivot: "3,4"
                        // becomes "3,4,0,0", which gives a pivot of (3,4).
                        Rect r = parseRect(value + ",0,0");
                        slice.pivot = std::make_pair(r.x, r.y);
                    } else if (key == "color") {
                        uint32_t v = uint32_t(std::stoul(value, nullptr, 16));
                        // Eight digits are read as RRGGBBAA and reordered to ARGB, so "FF000080"
                        // gives 0x80FF0000. Six digits get full alpha.
                        slice.colour = value.size() == 8 ? ((v >> 8) | (v & 0xFF) << 24) : (0xFF000000u | v);
                    } else source.fail(line, "unknown slice option '" + key + "'");
                }
                if (op == "slicefit") {
                    if (doc.frames.empty()) source.fail(line, "'slicefit' needs a frame to fit to");
                    // Composites frame 0's visible normal layers in declaration order, then
                    // shrinks the slice to the opaque pixels inside its bounds. A crop of width 0
                    // skips opaqueBounds and gives an empty Rect.
                    Image visible(doc.width, doc.height);
                    for (size_t l = 0; l < doc.layers.size(); ++l)
                        if (doc.layers[l].type == 0 && (doc.layers[l].flags & ase::LAYER_VISIBLE))
                            stamp(visible, doc.frames[0].layerImages[l], 0, 0);
                    Rect area = crop(visible, slice.bounds).width ? opaqueBounds(crop(visible, slice.bounds)) : Rect{};
                    if (area.empty()) source.fail(line, "nothing visible inside the slice");
                    // opaqueBounds is relative to the crop, so the slice origin is added back:
                    // bounds at 10,10 with an opaque area at 2,3 of size 4x5 become 12,13,4,5.
                    slice.bounds = {slice.bounds.x + area.x, slice.bounds.y + area.y, area.width, area.height};
                }
                // Checked for both kinds, after any fitting.
                if (slice.bounds.x < 0 || slice.bounds.y < 0 || slice.bounds.x + slice.bounds.width > doc.width ||
                    slice.bounds.y + slice.bounds.height > doc.height || slice.bounds.empty())
                    source.fail(line, "slice must lie inside the canvas");
                doc.slices.push_back(slice);
            } else {
                if (line.isGridRow) source.fail(line, "grid row without a 'grid', 'glyph' or 'cel' line before it");
                if (w[0] == "glyph") {
                    // Glyphs are defined outside frames too; they draw into a scratch picture.
                    Image scratch(1, 1);
                    header.painter->apply(source, i, scratch);
                    continue;
                }
                Image& image = needFrame(line).layerImages[size_t(current)];
                if (!header.painter->apply(source, i, image)) source.fail(line, "unknown directive '" + w[0] + "'");
            }
        } catch (const std::invalid_argument& e) {
            // Ties conversion errors from toInt, stoul or parseRect anywhere in the branch to this
            // line.
            source.fail(line, e.what());
        }
    }
    if (doc.frames.empty()) throw SourceError(source.path() + ": a sprite needs at least one 'frame'");
    // Index 0 is the transparent '.', and the palette entries follow in order; a table above 256
    // entries means more than 255 colours besides it.
    doc.palette.push_back({'.', 0, ""});
    for (const PaletteEntry& e : header.painter->palette().entries()) doc.palette.push_back(e);
    if (doc.palette.size() > 256) throw SourceError(source.path() + ": more than 255 colours");
    return doc;
}

}  // namespace assetkit
