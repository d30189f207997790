// Frame composition, frame copies for spawned sprites and nine-slice rendering.
#include "lumora/Frame.h"

#include <array>

#include "korvel/chunks/CelChunk.h"
#include "korvel/chunks/CelType.h"
#include "korvel/chunks/ChunkType.h"
#include "korvel/chunks/LayerFlags.h"
#include "lumora/Composite.h"
#include "lumora/Lumora.h"
#include "lumora/NineSlice.h"
#include "platform/Geom.h"

namespace lumora {

namespace {

using platform::BlendMode;

// Indexed by the file's blend mode number. Modes the platform cannot draw fall back to
// normal blending; exclusion draws as ERASE.
constexpr std::array<BlendMode, 19> BLEND_MODES = {
    BlendMode::NORMAL,     // 0 normal
    BlendMode::MULTIPLY,   // 1 multiply
    BlendMode::SCREEN,     // 2 screen
    BlendMode::OVERLAY,    // 3 overlay
    BlendMode::DARKEN,     // 4 darken
    BlendMode::LIGHTEN,    // 5 lighten
    BlendMode::NORMAL,     // 6 colour dodge
    BlendMode::NORMAL,     // 7 colour burn
    BlendMode::HARDLIGHT,  // 8 hard light
    BlendMode::NORMAL,     // 9 soft light
    BlendMode::DIFFERENCE, // 10 difference
    BlendMode::ERASE,      // 11 exclusion
    BlendMode::NORMAL,     // 12 hue
    BlendMode::NORMAL,     // 13 saturation
    BlendMode::NORMAL,     // 14 colour
    BlendMode::NORMAL,     // 15 luminosity
    BlendMode::ADD,        // 16 addition
    BlendMode::SUBTRACT,   // 17 subtract
    BlendMode::NORMAL,     // 18 divide
};

// Fills the area (x, y, w, h) of target with piece repeated at its natural size from the
// area's top-left corner, the last repetitions cut off at the area's edges.
void tile(platform::BitmapData& target, const platform::BitmapData& piece, int x, int y, int w, int h) {
    const int pw = piece.width(), ph = piece.height();
    if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0) return;
    const platform::Rectangle area{double(x), double(y), double(w), double(h)};
    for (int ty = 0; ty < h; ty += ph) {
        for (int tx = 0; tx < w; tx += pw) {
            platform::Matrix matrix;
            matrix.translate(x + tx, y + ty);
            target.draw(piece, matrix, std::nullopt, std::nullopt, area);
        }
    }
}

// The size of the pieces put together: a nine-slice rendering's default size.
int fullWidth(const NineSlices& p) { return p[0][0]->width() + p[0][1]->width() + p[0][2]->width(); }
int fullHeight(const NineSlices& p) { return p[0][0]->height() + p[1][0]->height() + p[2][0]->height(); }

}  // namespace

std::optional<platform::BlendMode> Frame::blendModeFor(int layerBlendMode) {
    if (layerBlendMode < 0 || layerBlendMode >= int(BLEND_MODES.size())) return std::nullopt;
    return BLEND_MODES[size_t(layerBlendMode)];
}

Frame::Frame(int index, std::shared_ptr<platform::BitmapData> picture, std::shared_ptr<const NineSlices> pieces,
             std::optional<int> width, std::optional<int> height, const Lumora* sprite,
             std::shared_ptr<const korvel::Frame> frame)
    : _index(index), _shared(std::make_shared<Shared>()) {
    if (picture) {
        bitmapData = std::move(picture);
        return;
    }
    if (pieces) {
        nineSlices = std::move(pieces);
        render9Slice(width.value_or(fullWidth(*nineSlices)), height.value_or(fullHeight(*nineSlices)));
        return;
    }
    if (!sprite || !frame) return;
    _shared->frame = std::move(frame);
    compose(*sprite);
}

void Frame::compose(const Lumora& sprite) {
    const auto& header = *sprite.get_korvel()->header;
    LayerList& layers = _shared->layers;
    for (const auto& layerChunk : *sprite.get_layers()) {
        auto record = std::make_shared<LayerRecord>(LayerRecord{layerChunk, nullptr});
        layers.push_back(record);
        _shared->layersMap[layerChunk->name] = record;
    }

    const auto& frames = sprite.get_frames();
    for (const auto& chunk : _shared->frame->chunks) {
        if (chunk->header.type != korvel::chunks::ChunkType::CEL) continue;
        auto cel = std::static_pointer_cast<const korvel::chunks::CelChunk>(chunk);
        // A cel of a layer the sprite does not have is passed over.
        if (cel->layerIndex < 0 || size_t(cel->layerIndex) >= layers.size()) continue;
        LayerRecord& record = *layers[size_t(cel->layerIndex)];
        if (cel->celType == korvel::chunks::CelType::LINKED) {
            // Only an earlier frame has a cel to share; a link to this or a later frame is passed over.
            if (cel->linkedFrame < 0 || cel->linkedFrame >= _index || size_t(cel->linkedFrame) >= frames.size())
                continue;
            const auto& linkedLayers = frames[size_t(cel->linkedFrame)].layers();
            record.cel = size_t(cel->layerIndex) < linkedLayers.size() ? linkedLayers[size_t(cel->layerIndex)]->cel
                                                                       : nullptr;
        } else {
            record.cel = std::make_shared<Cel>(sprite, cel);
        }
    }

    // Pictures never change once composed, so a frame that draws the very cels of the
    // frame before it (a hold frame, whose layers all link back, or two empty frames)
    // shows that frame's picture instead of composing the same pixels again.
    if (!frames.empty() && frames.size() == size_t(_index) && drawsTheSameAs(frames.back())) {
        bitmapData = frames.back().bitmapData;
        return;
    }

    bitmapData = std::make_shared<platform::BitmapData>(header.width, header.height, true, 0);
    // Bottom layer first, each visible layer once, with its layer's and its own opacity,
    // rounded as the editor rounds. Layer opacities count only where the file header says
    // they hold a value (bit 0 of its flags); a linked cel has the opacity of the cel it
    // was decoded from, as it has its position.
    const bool layerOpacityValid = (header.flags & 1) != 0;
    for (const auto& record : layers) {
        if (!record->cel || !(record->layerChunk->flags & korvel::chunks::LayerFlags::VISIBLE)) continue;
        const auto& cel = *record->cel;
        const uint32_t opacity =
            composite::celOpacity(layerOpacityValid ? record->layerChunk->opacity : 255, cel.chunk()->opacity);
        composite::drawCel(*bitmapData, cel, cel.chunk()->xPosition, cel.chunk()->yPosition,
                           blendModeFor(record->layerChunk->blendMode).value_or(platform::BlendMode::NORMAL), opacity);
    }
}

bool Frame::drawsTheSameAs(const Frame& other) const {
    const LayerList& mine = _shared->layers;
    const LayerList& theirs = other._shared->layers;
    if (!other.bitmapData || mine.size() != theirs.size()) return false;
    for (size_t i = 0; i < mine.size(); ++i) {
        if (mine[i]->layerChunk != theirs[i]->layerChunk) return false;
        const bool visible = (mine[i]->layerChunk->flags & korvel::chunks::LayerFlags::VISIBLE) != 0;
        if (visible && mine[i]->cel != theirs[i]->cel) return false;
    }
    return true;
}

int Frame::duration() const { return _shared->frame ? _shared->frame->header.duration : 0; }

Frame Frame::copy(Slice* slice, std::optional<int> width, std::optional<int> height) const {
    // The copy shares this frame's file frame, layers and tags from the start.
    Frame result(_index, _shared);
    if (!slice) {
        result.bitmapData = bitmapData;
    } else if (slice->has9Slices()) {
        auto& cache = slice->nineSliceCache();
        auto it = cache.find(_index);
        if (it == cache.end()) {
            // has9Slices is set only once a key was read, so a first key exists.
            static const platform::BitmapData EMPTY(0, 0);
            it = cache.emplace(_index, NineSlice::generate(bitmapData ? *bitmapData : EMPTY, *slice->firstKey()))
                     .first;
        }
        result.nineSlices = it->second;
        result.render9Slice(width.value_or(fullWidth(*it->second)), height.value_or(fullHeight(*it->second)));
    } else {
        auto& cache = slice->bitmapCache();
        auto it = cache.find(_index);
        if (it == cache.end()) {
            // A slice without keys cuts nothing: its copy shows an empty 0 x 0 picture.
            const korvel::chunks::SliceKey* key = slice->firstKey();
            auto picture = Slice::blankCut(key ? key->width : 0, key ? key->height : 0);
            if (key && bitmapData)
                picture->copyPixels(*bitmapData,
                                    {double(key->xOrigin), double(key->yOrigin), double(key->width), double(key->height)},
                                    {0, 0});
            it = cache.emplace(_index, std::move(picture)).first;
        }
        result.bitmapData = it->second;
    }
    return result;
}

void Frame::render9Slice(int width, int height) {
    // A frame without pieces (a sprite spawned without a nine-slice) keeps its picture.
    if (!nineSlices) return;
    if (width == _renderWidth && height == _renderHeight) return;
    _renderWidth = width;
    _renderHeight = height;
    // The previous picture is always this frame's own earlier rendering.
    if (bitmapData) {
        bitmapData->dispose();
        bitmapData.reset();
    }

    const NineSlices& p = *nineSlices;
    const int left = p[0][0]->width(), top = p[0][0]->height();
    const int right = p[0][2]->width(), bottom = p[2][0]->height();
    const int centerWidth = width - left - right, centerHeight = height - top - bottom;
    const int xs[3] = {0, left, left + centerWidth}, ws[3] = {left, centerWidth, right};
    const int ys[3] = {0, top, top + centerHeight}, hs[3] = {top, centerHeight, bottom};

    bitmapData = std::make_shared<platform::BitmapData>(width, height, true, 0);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) tile(*bitmapData, *p[row][col], xs[col], ys[row], ws[col], hs[row]);
}


}  // namespace lumora
