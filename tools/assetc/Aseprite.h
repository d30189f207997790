// Sprite documents in the published Aseprite file format: the model the sprite compiler
// fills, the writer that turns it into the bytes the editor itself would write, and a
// small reader that the contact sheet and the asset checks use to look at the result.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/assetc/Image.h"
#include "tools/assetc/PixelArt.h"
#include "tools/codeckit/AseWriter.h"

namespace assetkit {

enum class ColorMode : uint16_t { INDEXED = 8, GRAYSCALE = 16, RGBA = 32 };

// File magic numbers, chunk types and flags: those of the shared writer.
namespace ase = codeckit::ase;

struct AseLayer {
    std::string name;
    uint16_t flags = ase::LAYER_VISIBLE | ase::LAYER_EDITABLE;
    int16_t type = 0;        // 0 image layer, 1 group
    int16_t childLevel = 0;
    int16_t blendMode = 0;
    std::optional<std::string> userText;  // written as a user-data chunk after the layer
};

struct AseTag {
    std::string name;
    int from = 0, to = 0;
    uint8_t direction = ase::FORWARD;
    uint32_t colour = 0x000000;  // 0xRRGGBB
};

struct AseSlice {
    std::string name;
    Rect bounds;
    std::optional<Rect> centre;  // nine-slice centre, relative to the bounds
    std::optional<std::pair<int, int>> pivot;
    std::optional<uint32_t> colour;  // 0xAARRGGBB, written as the slice's user data
};

struct AseFrame {
    int duration = 100;              // milliseconds
    std::vector<Image> layerImages;  // one canvas-sized picture per layer (empty for groups)
};

struct AseDocument {
    int width = 0, height = 0;
    ColorMode mode = ColorMode::RGBA;
    std::vector<PaletteEntry> palette;  // entry 0 is the transparent colour
    std::vector<AseLayer> layers;        // bottom layer first
    std::vector<AseFrame> frames;
    std::vector<AseTag> tags;
    std::vector<AseSlice> slices;
    std::optional<std::string> spriteText;  // user data of the sprite itself
};

struct AseWriteStats {
    int compressedCels = 0;
    int linkedCels = 0;
};

// Throws std::runtime_error for a document that cannot be written (a colour missing from
// the palette of an indexed sprite, a tag outside the frames, ...).
std::vector<uint8_t> writeAseprite(const AseDocument& doc, AseWriteStats* stats = nullptr);

// What the small reader gives back: enough to check files and draw them.
struct AseCel {
    int layer = 0;
    int x = 0, y = 0;
    uint16_t type = 0;
    int linkedFrame = -1;
    Image image;  // decoded pixels (for a linked cel: the pixels of the cel it links to)
};

struct AseReadFrame {
    int duration = 0;
    std::vector<uint16_t> chunkTypes;
    std::vector<AseCel> cels;
};

struct AseFile {
    int width = 0, height = 0;
    int colorDepth = 0;
    int transparentIndex = 0;
    std::vector<uint32_t> palette;  // ARGB by index
    std::vector<AseLayer> layers;
    std::vector<AseTag> tags;
    std::vector<AseSlice> slices;
    std::vector<AseReadFrame> frames;
    int userDataChunks = 0;
};

// Throws std::runtime_error with a text for damaged or unsupported data.
AseFile readAseprite(const std::vector<uint8_t>& bytes);
// The frame as the editor shows it: visible image layers, bottom first, normal blending.
Image composeFrame(const AseFile& file, int frame);

}  // namespace assetkit
