// Access to the native module's function table. The start-up loads liblime.so and
// installs its table before any game code runs; tests install a table of their own
// (fakes, or the codec functions linked in directly).
#pragma once

#include "platform/native/LimeApi.h"

namespace platform {

// The installed table. Every entry is non-null once installed.
const LimeApi& native();
bool hasNative();
// Replaces the table; entries left null are filled with harmless stand-ins
// (failing decoders, a clock at 0, no audio device) so partial fakes are safe.
void installNative(const LimeApi& api);

}  // namespace platform
