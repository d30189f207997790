// Palette, font and drawing directives of the pixel-art sources.
#include "tools/assetc/PixelArt.h"

#include <algorithm>

namespace assetkit {

// Each line must read KEY RRGGBB[AA] [name], where KEY is a single character defined only once.
Palette Palette::load(const std::string& path) {
    SourceText source = SourceText::load(path);
    Palette palette;
    for (const SourceLine& line : source.lines()) {
        if (line.isGridRow || line.words.size() < 2 || line.words[0].size() != 1)
            source.fail(line, "expected 'KEY RRGGBB[AA] [name]'");
        const std::string& hex = line.words[1];
        if (hex.size() != 6 && hex.size() != 8) source.fail(line, "colour must be RRGGBB or RRGGBBAA");
        uint32_t value = 0;
        try {
            value = uint32_t(std::stoul(hex, nullptr, 16));
        } catch (const std::exception&) {
            source.fail(line, "bad colour '" + hex + "'");
        }
        // Six digits get opaque alpha. Eight digits are read as RRGGBBAA and rotated to ARGB, so
        // "FF000080" becomes 0x80FF0000.
        uint32_t colour = hex.size() == 6 ? (0xFF000000u | value) : ((value >> 8) | (value & 0xFF) << 24);
        PaletteEntry entry{line.words[0][0], colour, line.words.size() > 2 ? line.words[2] : std::string()};
        // colour() always answers '.' and ' ' with the transparent word 0, so they cannot be given
        // a colour.
        if (entry.key == '.' || entry.key == ' ') source.fail(line, "'.' is reserved for transparency");
        // colour() finds only keys already added in this loop, so a second line with the same key
        // fails.
        if (palette.colour(entry.key)) source.fail(line, std::string("key '") + entry.key + "' defined twice");
        palette.add(entry);
    }
    return palette;
}

// Replaces an entry that has the same key instead of adding a second one, so each key appears
// once.
void Palette::add(const PaletteEntry& entry) {
    auto same = std::find_if(_entries.begin(), _entries.end(), [&](const PaletteEntry& e) { return e.key == entry.key; });
    if (same != _entries.end()) *same = entry;
    else _entries.push_back(entry);
}

std::optional<uint32_t> Palette::colour(char key) const {
    // This check comes before the entries are searched, so '.' and ' ' give 0 even if an entry
    // used them.
    if (key == '.' || key == ' ') return 0u;
    for (const PaletteEntry& e : _entries)
        if (e.key == key) return e.argb;
    return std::nullopt;
}

// A 'glyph C' line opens a glyph, and the grid rows after it form its bitmap, with '#' marking lit
// pixels.
Font Font::load(const std::string& path) {
    SourceText source = SourceText::load(path);
    Font font;
    std::optional<char> current;
    for (const SourceLine& line : source.lines()) {
        if (line.isGridRow) {
            if (!current) source.fail(line, "row before 'glyph'");
            font._glyphs[*current].push_back(line.gridRow);
            continue;
        }
        if (line.words.size() != 2 || line.words[0] != "glyph" || line.words[1].size() != 1)
            source.fail(line, "expected 'glyph C'");
        current = line.words[1][0];
        if (font._glyphs.count(*current)) source.fail(line, "glyph defined twice");
        font._glyphs[*current];
    }
    // The font height is the row count of its tallest glyph.
    for (const auto& [c, rows] : font._glyphs) font._height = std::max(font._height, int(rows.size()));
    return font;
}

int Font::textWidth(const std::string& text) const {
    int width = 0;
    for (char c : text) {
        auto glyph = _glyphs.find(c);
        // A glyph is as wide as its longest row but never less than 2; unknown characters advance
        // by that minimum.
        int w = 2;  // unknown characters and spaces
        if (glyph != _glyphs.end())
            for (const std::string& row : glyph->second) w = std::max(w, int(row.size()));
        width += w + 1;
    }
    // Each character adds its width plus one column of spacing, and the trailing spacing is
    // dropped. A 3-wide glyph and then an unknown character give 4 + 3 - 1 = 6, and empty text
    // gives 0.
    return width > 0 ? width - 1 : 0;
}

void Font::draw(Image& target, const std::string& text, int x, int y, uint32_t colour) const {
    for (char c : text) {
        auto glyph = _glyphs.find(c);
        int w = 2;
        if (glyph != _glyphs.end()) {
            for (size_t row = 0; row < glyph->second.size(); ++row) {
                const std::string& bits = glyph->second[row];
                w = std::max(w, int(bits.size()));
                // Only '#' paints; other characters leave the target as it was, and set() clips at
                // the edges.
                for (size_t col = 0; col < bits.size(); ++col)
                    if (bits[col] == '#') target.set(x + int(col), y + int(row), colour);
            }
        }
        // Advances exactly as textWidth counts, so centred text matches its measured width.
        x += w + 1;
    }
}

// Collects the grid rows directly after line index and leaves index on the last row taken, so the
// caller resumes after them.
std::vector<std::string> PixelPainter::takeRows(const SourceText& source, size_t& index) const {
    std::vector<std::string> rows;
    while (index + 1 < source.lines().size() && source.lines()[index + 1].isGridRow) {
        ++index;
        rows.push_back(source.lines()[index].gridRow);
    }
    return rows;
}

uint32_t PixelPainter::keyColour(const SourceText& source, const SourceLine& at, const std::string& key) const {
    if (key.size() != 1) source.fail(at, "colour key must be one character, got '" + key + "'");
    auto colour = _palette.colour(key[0]);
    if (!colour) source.fail(at, "unknown colour key '" + key + "'");
    return *colour;
}

// The image is as wide as the longest row; shorter rows leave their missing pixels transparent.
Image PixelPainter::rowsToImage(const SourceText& source, const SourceLine& at, const std::vector<std::string>& rows) const {
    int width = 0;
    for (const std::string& row : rows) width = std::max(width, int(row.size()));
    Image image(width, int(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x) {
            auto colour = _palette.colour(rows[y][x]);
            if (!colour)
                source.fail(at.number + int(y) + 1, std::string("unknown colour key '") + rows[y][x] + "'");
            image.set(int(x), int(y), *colour);
        }
    return image;
}

// Handles one drawing directive at index and consumes any rows it owns. It returns false, with
// index unchanged, when the directive is not one of these, so the caller can handle it itself.
bool PixelPainter::apply(const SourceText& source, size_t& index, Image& target) {
    const SourceLine& line = source.lines()[index];
    if (line.isGridRow) source.fail(line, "grid row without a 'grid', 'glyph' or 'cel' line before it");
    const std::vector<std::string>& w = line.words;
    const std::string& op = w[0];
    try {
        if (op == "grid") {
            if (w.size() != 3) source.fail(line, "expected 'grid X Y'");
            std::vector<std::string> rows = takeRows(source, index);
            // The grid is stamped, so its '.' cells keep what is already in the target.
            stamp(target, rowsToImage(source, line, rows), toInt(w[1]), toInt(w[2]));
        } else if (op == "glyph") {
            if (w.size() != 2) source.fail(line, "expected 'glyph NAME'");
            std::vector<std::string> rows = takeRows(source, index);
            if (rows.empty()) source.fail(line, "glyph without rows");
            // Stores the image under its name and replaces any earlier glyph of that name; nothing
            // is drawn until a 'stamp' uses it.
            _glyphs[w[1]] = rowsToImage(source, line, rows);
        } else if (op == "stamp") {
            if (w.size() != 4 && w.size() != 5) source.fail(line, "expected 'stamp GLYPH X Y [flip]'");
            auto glyph = _glyphs.find(w[1]);
            if (glyph == _glyphs.end()) source.fail(line, "unknown glyph '" + w[1] + "'");
            Image image = glyph->second;
            if (w.size() == 5) {
                if (w[4] != "flip") source.fail(line, "unknown stamp option '" + w[4] + "'");
                // 'flip' mirrors the glyph left to right: pixel x lands at width - 1 - x.
                Image flipped(image.width, image.height);
                for (int y = 0; y < image.height; ++y)
                    for (int x = 0; x < image.width; ++x) flipped.set(image.width - 1 - x, y, image.at(x, y));
                image = flipped;
            }
            stamp(target, image, toInt(w[2]), toInt(w[3]));
        } else if (op == "text") {
            if (w.size() != 5) source.fail(line, "expected 'text \"WORDS\" X|center Y KEY'");
            if (!_font) source.fail(line, "no font loaded");
            // Centring uses integer division, so 21-wide text on a 64-wide target starts at x =
            // 21.
            int x = w[2] == "center" ? (target.width - _font->textWidth(w[1])) / 2 : toInt(w[2]);
            _font->draw(target, w[1], x, toInt(w[3]), keyColour(source, line, w[4]));
        } else if (op == "rect") {
            if (w.size() != 6) source.fail(line, "expected 'rect X Y W H KEY'");
            uint32_t colour = keyColour(source, line, w[5]);
            int x0 = toInt(w[1]), y0 = toInt(w[2]), rw = toInt(w[3]), rh = toInt(w[4]);
            // A zero or negative W or H draws nothing, and set() drops any part outside the
            // target.
            for (int y = y0; y < y0 + rh; ++y)
                for (int x = x0; x < x0 + rw; ++x) target.set(x, y, colour);
        } else if (op == "fill") {
            if (w.size() != 2) source.fail(line, "expected 'fill KEY'");
            // Fill covers every pixel, transparent ones included; with key '.' it clears the
            // target.
            std::fill(target.pixels.begin(), target.pixels.end(), keyColour(source, line, w[1]));
        } else {
            return false;
        }
    } catch (const std::invalid_argument& e) {
        // Any std::invalid_argument raised while handling the line, Image's size check included,
        // is reported against this directive's line.
        source.fail(line, e.what());
    }
    return true;
}

}  // namespace assetkit
