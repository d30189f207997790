// Values of CelChunk::celType.
#pragma once

namespace korvel::chunks {

struct CelType {
    static constexpr int RAW = 0;
    static constexpr int LINKED = 1;
    static constexpr int COMPRESSED_IMAGE = 2;
};

}  // namespace korvel::chunks
