// Pixel art from text: a palette of one-character keys, a small bitmap font, reusable
// glyphs, and the drawing directives that the picture and sprite sources share:
//   grid X Y        followed by '|' rows of palette keys ('.' and ' ' leave a pixel as it is)
//   text "WORDS" X|center Y KEY
//   rect X Y W H KEY      fill KEY      stamp GLYPH X Y [flip]
//   glyph NAME            followed by '|' rows (defines a glyph for stamp)
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/assetc/Image.h"
#include "tools/assetc/SourceText.h"

namespace assetkit {

struct PaletteEntry {
    char key = '.';
    uint32_t argb = 0;
    std::string name;
};

class Palette {
public:
    // Palette file: one entry a line, "KEY RRGGBB[AA] [name]"; '.' is always transparent.
    static Palette load(const std::string& path);
    void add(const PaletteEntry& entry);
    // The colour of a key; none for an unknown key.
    std::optional<uint32_t> colour(char key) const;
    const std::vector<PaletteEntry>& entries() const { return _entries; }

private:
    std::vector<PaletteEntry> _entries;
};

// 1-bit glyphs of the bitmap font, drawn in any palette colour.
class Font {
public:
    // Font file: "glyph C" then '|' rows where '#' is set.
    static Font load(const std::string& path);
    // Width of a text with one blank column between letters.
    int textWidth(const std::string& text) const;
    void draw(Image& target, const std::string& text, int x, int y, uint32_t colour) const;
    int height() const { return _height; }

private:
    std::map<char, std::vector<std::string>> _glyphs;
    int _height = 0;
};

class PixelPainter {
public:
    PixelPainter(Palette palette, const Font* font) : _palette(std::move(palette)), _font(font) {}

    // Runs the drawing directive at lines[index] (and the grid rows after it) on target;
    // returns false, touching nothing, when the line is not a drawing directive.
    // index is left on the last line used.
    bool apply(const SourceText& source, size_t& index, Image& target);
    const Palette& palette() const { return _palette; }
    Palette& palette() { return _palette; }

private:
    std::vector<std::string> takeRows(const SourceText& source, size_t& index) const;
    Image rowsToImage(const SourceText& source, const SourceLine& at, const std::vector<std::string>& rows) const;
    uint32_t keyColour(const SourceText& source, const SourceLine& at, const std::string& key) const;

    Palette _palette;
    const Font* _font;
    std::map<std::string, Image> _glyphs;
};

}  // namespace assetkit
