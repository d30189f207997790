// Whole-stream zlib inflation (RFC 1950) with a bound on the output.
#pragma once

#include <cstdint>
#include <span>

#include "korvel/ByteInput.h"

namespace korvel {

// Inflates one complete zlib stream; bytes after its end are ignored. The output may
// not exceed maxOutput bytes. Throws KorvelError for a damaged stream or one that
// inflates to more than maxOutput, EndOfData for a stream that is cut short.
// Memory: at most maxOutput, and at most twice what the stream has really produced
// beyond a first buffer that is bounded by the input's length.
Bytes inflateZlib(std::span<const std::uint8_t> input, std::uint64_t maxOutput);

}  // namespace korvel
