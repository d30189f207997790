// The native module's real codecs (PNG, Ogg Vorbis) in the native table, without SDL:
// alone (every other entry the platform's stand-in), or over the fake machine of
// FakeNative.h.
#pragma once

#include "platform/Native.h"
#include "platform/native/codecs/LimeCodecs.h"
#include "tests/support/FakeNative.h"

namespace support {

inline void installCodecs() {
    LimeApi api{};
    lime_codecs_fill(&api);
    platform::installNative(api);
}

}  // namespace support

namespace fake {

// The fake machine, decoding for real.
inline void installWithCodecs() {
    install();
    LimeApi api = platform::native();
    lime_codecs_fill(&api);
    platform::installNative(api);
}

}  // namespace fake
