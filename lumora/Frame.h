// One finished picture of an animated sprite, with what it was made from: the file
// frame, one record per layer holding the cel shown on it, and the names of the tags
// that cover it. Composed once when the sprite file is loaded; a frame that draws the
// very cels of the frame before it shares that frame's picture. Spawned sprites wrap an
// existing picture, a slice's cut or nine-slice pieces instead (see copy).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "korvel/Frame.h"
#include "korvel/chunks/LayerChunk.h"
#include "lumora/Cel.h"
#include "lumora/Slice.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"

namespace lumora {

class Lumora;

// The cel a frame shows on one layer; cel is null when it shows none.
struct LayerRecord {
    std::shared_ptr<const korvel::chunks::LayerChunk> layerChunk;
    std::shared_ptr<Cel> cel;
};

class Frame {
public:
    using LayerList = std::vector<std::shared_ptr<LayerRecord>>;
    using LayerMap = std::unordered_map<std::string, std::shared_ptr<LayerRecord>>;
    using TagList = std::vector<std::string>;

    // With a picture: wraps it. With pieces: renders them at width x height (each missing
    // size is the pieces' full size). With neither: composes file frame `frame` of sprite,
    // whose frames before index are already built (linked cels take their cel from them).
    Frame(int index, std::shared_ptr<platform::BitmapData> picture, std::shared_ptr<const NineSlices> pieces,
          std::optional<int> width, std::optional<int> height, const Lumora* sprite,
          std::shared_ptr<const korvel::Frame> frame);

    // The frame's picture; null for a nine-slice frame rendered at 0 x 0.
    std::shared_ptr<platform::BitmapData> bitmapData;
    // Nine-slice pieces; null for other frames.
    std::shared_ptr<const NineSlices> nineSlices;

    // Milliseconds, from the file frame; 0 for a frame that has none.
    int duration() const;
    const std::shared_ptr<const korvel::Frame>& frame() const { return _shared->frame; }
    int index() const { return _index; }
    // Bottom layer first.
    const LayerList& layers() const { return _shared->layers; }
    // Layer name to record; of two layers named alike, the upper one.
    const LayerMap& layersMap() const { return _shared->layersMap; }
    const TagList& tags() const { return _shared->tags; }
    // The sprite player lists the tags covering this frame here while it reads the tags.
    void addTag(const std::string& name) { _shared->tags.push_back(name); }

    // A frame for a spawned sprite: the same picture without a slice, the slice's cut for
    // a plain slice, the pieces rendered at width x height for a nine-slice. Cuts come from
    // and go to the slice's caches. Shares this frame's file frame, layers and tags.
    // A plain slice without keys cuts an empty 0 x 0 picture.
    Frame copy(Slice* slice = nullptr, std::optional<int> width = {},
                                std::optional<int> height = {}) const;

    // Rebuilds the picture from the pieces at width x height by repeating, never
    // stretching them; nothing happens at the size already rendered, and 0 x 0 keeps no
    // picture. Each piece is tiled into its area with BitmapData::draw clipped to the
    // area (the pixels nine bitmap-filled shapes would give); areas whose size comes out
    // 0 or negative stay empty. A frame without pieces keeps its picture unchanged.
    void render9Slice(int width, int height);
    void resize(int width, int height) { render9Slice(width, height); }

    // The platform blend mode drawn for a layer's blend mode; none outside 0 to 18.
    static std::optional<platform::BlendMode> blendModeFor(int layerBlendMode);

private:
    // What a frame shares with its copies: its file frame, layer records and tag names.
    // One object, so that copying a frame for a spawn costs one reference.
    struct Shared {
        std::shared_ptr<const korvel::Frame> frame;
        LayerList layers;
        LayerMap layersMap;
        TagList tags;
    };

    Frame(int index, std::shared_ptr<Shared> shared) : _index(index), _shared(std::move(shared)) {}
    void compose(const Lumora& sprite);
    // Whether this frame's visible layers show the very cels of other's, which then
    // has a picture of the same pixels.
    bool drawsTheSameAs(const Frame& other) const;

    int _index;
    std::shared_ptr<Shared> _shared;
    int _renderWidth = 0;
    int _renderHeight = 0;
};

}  // namespace lumora
