// Whether Ogg bytes end where their streams end. A file cut short (a download or copy
// that stopped) still decodes as far as it goes, so the decoder alone would take it
// without a word; the page structure shows it: the last page is incomplete, or a
// stream never reaches its end-of-stream page.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {

// Where and how the bytes end early ("it stops after 5000 bytes, inside its
// page 3"); none when every page is whole and every stream has its last page, and
// none for bytes that are not a run of Ogg pages (the decoder says what those are).
std::optional<std::string> oggEndsEarly(std::span<const uint8_t> bytes);

}  // namespace platform
