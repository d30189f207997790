// One named slice of a sprite file, with the cuts made from it: plain cuts and
// nine-slice pieces, cached per frame number and shared by every sprite spawned from
// the sprite that read the file. Only the slice's first key is ever used.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>

#include "korvel/chunks/SliceChunk.h"
#include "platform/display/BitmapData.h"

namespace lumora {

// The nine pieces of a nine-slice, indexed by row (top, middle, bottom), then column
// (left, middle, right).
using NineSlices = std::array<std::array<std::shared_ptr<platform::BitmapData>, 3>, 3>;

class Slice {
public:
    explicit Slice(std::shared_ptr<const korvel::chunks::SliceChunk> chunk) : _chunk(std::move(chunk)) {}

    // Frame number to the cut of a plain slice.
    std::unordered_map<int, std::shared_ptr<platform::BitmapData>>& bitmapCache() { return _bitmapCache; }
    const std::shared_ptr<const korvel::chunks::SliceChunk>& chunk() const { return _chunk; }
    // Frame number to the pieces of a nine-slice.
    std::unordered_map<int, std::shared_ptr<const NineSlices>>& nineSliceCache() { return _nineSliceCache; }

    // A new cut of w x h: transparent, with the platform's default fill (opaque white)
    // wherever nothing is copied into it. Negative sizes give an empty cut; a cut larger
    // than a sprite's whole picture budget is refused (std::length_error).
    static std::shared_ptr<platform::BitmapData> blankCut(int w, int h);

    // The chunk's first key; null when it has none.
    const korvel::chunks::SliceKey* firstKey() const;
    bool has9Slices() const { return _chunk->has9Slices; }
    const std::string& name() const { return _chunk->name; }

private:
    std::unordered_map<int, std::shared_ptr<platform::BitmapData>> _bitmapCache;
    std::shared_ptr<const korvel::chunks::SliceChunk> _chunk;
    std::unordered_map<int, std::shared_ptr<const NineSlices>> _nineSliceCache;
};

}  // namespace lumora
