// Slice accessors.
#include "lumora/Slice.h"

namespace lumora {

const korvel::chunks::SliceKey* Slice::firstKey() const {
    if (_chunk->sliceKeys.empty()) return nullptr;
    return &_chunk->sliceKeys.front();
}

}  // namespace lumora
