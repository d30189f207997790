// contact-sheet: one PNG with every texture, picture and sprite frame of a run folder,
// enlarged for review by eye.
//   contact-sheet --run DIR --font FILE --out SHEET.png [--scale N]
// One row per asset: its name, then each picture (textures also tiled 2 x 2 to show
// their seams; sprites one cell per frame with the frame's duration and tags, and a
// box around every slice) over a checkerboard that shows transparency.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/assetc/Aseprite.h"
#include "tools/assetc/PixelArt.h"
#include "tools/assetc/Png.h"
#include "tools/assetc/SheetArgs.h"

namespace fs = std::filesystem;
using namespace assetkit;

namespace {

// One picture on the sheet, with a caption below it and slice boxes that are scaled along with the
// picture when drawn.
struct Cell {
    Image image;
    std::string caption;
    std::vector<Rect> boxes;  // in the picture's own pixels
};

// One asset: its path relative to the assets folder, then its cells from left to right.
struct Row {
    std::string name;
    std::vector<Cell> cells;
};

// Names and captions are upper-cased both for measuring and for drawing, so the measured widths
// match the drawn text; toupper is given an unsigned char so negative chars stay defined.
std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A stream that failed to open yields no bytes, so the result is then empty.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Alternates 8-pixel squares of two dark greys: for example x = 9, y = 3 gives (1 + 0) % 2 = 1,
// the lighter grey.
void drawChecker(Image& sheet, int x0, int y0, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            sheet.set(x0 + x, y0 + y, ((x / 8 + y / 8) % 2) ? 0xFF2A2A30u : 0xFF202026u);
}

// Blends each picture pixel over the sheet with straight alpha and leaves an opaque result; fully
// transparent pixels are skipped. For example, a = 128 with source red 255 over sheet red 0 gives
// (255·128 + 0·127) / 255 = 128.
void drawOver(Image& sheet, const Image& picture, int x0, int y0) {
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            uint32_t p = picture.at(x, y);
            uint32_t a = alphaOf(p);
            if (a == 0) continue;
            uint32_t d = sheet.at(x0 + x, y0 + y);
            auto mix = [a](uint32_t s, uint32_t t) { return uint8_t((s * a + t * (255 - a)) / 255); };
            sheet.set(x0 + x, y0 + y, argb(255, mix(redOf(p), redOf(d)), mix(greenOf(p), greenOf(d)), mix(blueOf(p), blueOf(d))));
        }
}

// A one-pixel outline on the rectangle's outermost pixels, so a box of width w covers columns x
// through x + w − 1.
void drawBox(Image& sheet, const Rect& r, uint32_t colour) {
    for (int x = r.x; x < r.x + r.width; ++x) {
        sheet.set(x, r.y, colour);
        sheet.set(x, r.y + r.height - 1, colour);
    }
    for (int y = r.y; y < r.y + r.height; ++y) {
        sheet.set(r.x, y, colour);
        sheet.set(r.x + r.width - 1, y, colour);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const auto args = assetkit::parseSheetArgs(argc, argv, "contact-sheet", 4);
    // A null result means the arguments were rejected; the program exits with status 2 without
    // drawing anything.
    if (!args) return 2;
    const fs::path run = args->run, out = args->out, fontPath = args->font;
    const int scale = args->scale;
    try {
        Font font = Font::load(fontPath.string());
        std::vector<fs::path> files;
        // Only regular files under run/assets are gathered; sorting their paths fixes the row
        // order from one run to the next.
        for (const auto& entry : fs::recursive_directory_iterator(run / "assets"))
            if (entry.is_regular_file()) files.push_back(entry.path());
        std::sort(files.begin(), files.end());

        std::vector<Row> rows;
        for (const fs::path& file : files) {
            std::string ext = file.extension().string();
            Row row{fs::relative(file, run / "assets").string(), {}};
            if (ext == ".png") {
                Image image = readPng(file.string());
                row.cells.push_back({image, std::to_string(image.width) + "X" + std::to_string(image.height), {}});
                // Only PNGs whose immediate parent folder is named textures get the extra 2 × 2
                // tiled cell.
                if (file.parent_path().filename() == "textures") {
                    Image tiled(image.width * 2, image.height * 2);
                    for (int ty = 0; ty < 2; ++ty)
                        for (int tx = 0; tx < 2; ++tx) stamp(tiled, image, tx * image.width, ty * image.height);
                    row.cells.push_back({tiled, "TILED", {}});
                }
            } else if (ext == ".aseprite" || ext == ".ase") {
                AseFile sprite = readAseprite(readBytes(file));
                for (size_t f = 0; f < sprite.frames.size(); ++f) {
                    // A caption starts with the frame's duration, then adds the name of every tag
                    // whose range covers the frame, both ends inclusive.
                    Cell cell{composeFrame(sprite, int(f)), std::to_string(sprite.frames[f].duration), {}};
                    for (const AseTag& tag : sprite.tags)
                        if (int(f) >= tag.from && int(f) <= tag.to) cell.caption += " " + tag.name;
                    // Slice boxes go on the first frame only, using each slice's bounds.
                    if (f == 0)
                        for (const AseSlice& slice : sprite.slices) cell.boxes.push_back(slice.bounds);
                    row.cells.push_back(cell);
                }
            } else {
                // Any other extension gets no row at all.
                continue;
            }
            rows.push_back(row);
        }

        const int pad = 6, label = 8;
        int width = 0, height = pad;
        std::vector<int> rowHeights;
        for (const Row& row : rows) {
            int w = pad, h = 0;
            for (const Cell& c : row.cells) {
                // A cell is as wide as the larger of its scaled picture and its caption, plus pad:
                // for example, a 16-pixel picture at scale 4 with a caption 40 wide takes 64 + 6.
                w += std::max(c.image.width * scale, font.textWidth(upper(c.caption))) + pad;
                h = std::max(h, c.image.height * scale);
            }
            // The sheet is also wide enough for every row name, with pad on each side.
            width = std::max({width, w, font.textWidth(upper(row.name)) + 2 * pad});
            // Each row is a label band for the name, the tallest scaled picture, a band for the
            // captions and pad: with h = 64 that is 8 + 64 + 8 + 6 = 86.
            rowHeights.push_back(label + h + label + pad);
            height += rowHeights.back();
        }
        Image sheet(width, height, 0xFF101014u);
        int y = pad;
        for (size_t r = 0; r < rows.size(); ++r) {
            font.draw(sheet, upper(rows[r].name), pad, y, 0xFFE0D8C0u);
            int x = pad;
            for (const Cell& c : rows[r].cells) {
                Image big = enlarge(c.image, scale);
                drawChecker(sheet, x, y + label, big.width, big.height);
                drawOver(sheet, big, x, y + label);
                // Boxes are in the picture's own pixels, so they are scaled by the same factor and
                // shifted to the cell's corner.
                for (const Rect& b : c.boxes)
                    drawBox(sheet, {x + b.x * scale, y + label + b.y * scale, b.width * scale, b.height * scale}, 0xFF40FF40u);
                font.draw(sheet, upper(c.caption), x, y + label + big.height + 2, 0xFF8890A0u);
                // This advance repeats the measuring pass exactly, so the cells land inside the
                // computed width.
                x += std::max(big.width, font.textWidth(upper(c.caption))) + pad;
            }
            y += rowHeights[r];
        }
        writePng(out.string(), sheet);
        std::printf("contact-sheet: %zu assets drawn into %s (%dx%d)\n", rows.size(), out.string().c_str(), width, height);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "contact-sheet: %s\n", e.what());
        return 1;
    }
    return 0;
}
