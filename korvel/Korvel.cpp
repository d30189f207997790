// The file level of the reader: header, then each frame from its own block.
#include "korvel/Korvel.h"

#include <string>

namespace korvel {

std::shared_ptr<Korvel> Korvel::fromBytes(std::shared_ptr<const Bytes> bytes) {
    ByteInput in{Block(std::move(bytes))};
    return fromBytesInput(in);
}

std::shared_ptr<Korvel> Korvel::fromBytes(std::span<const std::uint8_t> bytes) {
    return fromBytes(std::make_shared<const Bytes>(bytes.begin(), bytes.end()));
}

std::shared_ptr<Korvel> Korvel::fromBytesInput(ByteInput& input) {
    auto korvel = std::make_shared<Korvel>();
    located("the file header", [&] { korvel->header.emplace(input.readBlock(KorvelHeader::BYTE_SIZE)); });
    const std::int32_t frameCount = korvel->header->frames;
    for (std::int32_t i = 0; i < frameCount; ++i) {
        // A damaged file's error says which frame it met the damage in.
        located("frame " + std::to_string(i + 1) + " of " + std::to_string(frameCount), [&] {
            // The frame header's checks run before its body is cut out; the body's length
            // is checked against the bytes left before anything is kept.
            FrameHeader frameHeader(input.readBlock(FrameHeader::BYTE_SIZE));
            Block body = input.readBlock(std::int64_t(frameHeader.size) - FrameHeader::BYTE_SIZE);
            korvel->frames.push_back(std::make_shared<Frame>(std::move(frameHeader), std::move(body)));
        });
    }
    return korvel;
}

}  // namespace korvel
