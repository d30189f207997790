// Bits of LayerChunk::flags.
#pragma once

namespace korvel::chunks {

// Single-bit masks, one per power of two from 1 to 64, so they combine with | and are tested with
// &.
struct LayerFlags {
    static constexpr int VISIBLE = 1;
    static constexpr int EDITABLE = 2;
    static constexpr int LOCK = 4;
    static constexpr int BACKGROUND = 8;
    static constexpr int PREFER_LINKED_CELS = 16;
    static constexpr int GROUP_COLLAPSED = 32;
    static constexpr int REFERENCE = 64;
};

}  // namespace korvel::chunks
