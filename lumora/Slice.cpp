// Slice accessors.
#include "lumora/Slice.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "lumora/Lumora.h"

namespace lumora {

std::shared_ptr<platform::BitmapData> Slice::blankCut(int w, int h) {
    // Negative sizes count as zero here, and the product is taken in size_t, so the check cannot
    // overflow.
    if (size_t(std::max(w, 0)) * size_t(std::max(h, 0)) > Lumora::MAX_PIXELS)
        throw std::length_error("Slice too large: " + std::to_string(w) + " x " + std::to_string(h));
    return std::make_shared<platform::BitmapData>(w, h, true, 0xFFFFFFFF);
}

const korvel::chunks::SliceKey* Slice::firstKey() const {
    // Later keys are ignored, so a slice's rectangle never changes over frames.
    if (_chunk->sliceKeys.empty()) return nullptr;
    return &_chunk->sliceKeys.front();
}

}  // namespace lumora
