// Cutting a slice rectangle into the nine pieces of a nine-slice panel: fixed corners,
// edges that repeat along one axis and a centre that repeats along both.
#pragma once

#include <memory>

#include "korvel/chunks/SliceChunk.h"
#include "lumora/Slice.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"

namespace lumora {

class NineSlice : public platform::Sprite {
public:
    NineSlice() = delete;

    // New pieces cut from source by the key's rectangle and centre. Where a piece's
    // rectangle reaches outside the source it keeps the opaque white default fill.
    static std::shared_ptr<const NineSlices> generate(const platform::BitmapData& source,
                                                      const korvel::chunks::SliceKey& key);
};

}  // namespace lumora
