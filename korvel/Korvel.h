// A parsed sprite file in the Aseprite format: the file header and its frames.
// Reading is all or nothing: any error that ends the reading drops the partial result
// and reaches the caller (KorvelError, or the byte input's EndOfData / OutOfBounds,
// whose text says where in the file the data ran short: "frame 2 of 6: the data ends:
// 16 bytes wanted, 11 left"). Nothing changes a Korvel after it has been returned.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "korvel/AnimationDirection.h"
#include "korvel/ByteInput.h"
#include "korvel/Frame.h"
#include "korvel/KorvelError.h"
#include "korvel/KorvelHeader.h"

namespace korvel {

class Korvel {
public:
    // The whole content of a sprite file.
    static std::shared_ptr<Korvel> fromBytes(std::shared_ptr<const Bytes> bytes);
    static std::shared_ptr<Korvel> fromBytes(std::span<const std::uint8_t> bytes);
    // Reads from the input's position; leaves it just behind the last frame.
    static std::shared_ptr<Korvel> fromBytesInput(ByteInput& input);
    static void main() {}

    std::optional<KorvelHeader> header;  // none until read; always set on a returned file
    std::vector<std::shared_ptr<Frame>> frames;
};

}  // namespace korvel
