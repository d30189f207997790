// Reading of a palette chunk and its entries; see PaletteChunk.h.
#include "korvel/chunks/PaletteChunk.h"

namespace korvel::chunks {

PaletteEntry::PaletteEntry(ByteInput& in) {
    flags = in.readUInt16();
    red = in.readUInt8();
    green = in.readUInt8();
    blue = in.readUInt8();
    alpha = in.readUInt8();
    if (flags & 1) name = in.readCountedString();
}

std::string PaletteEntry::toString() const {
    return "R: " + std::to_string(red) + " G: " + std::to_string(green) + " B: " + std::to_string(blue) +
           " A: " + std::to_string(alpha);
}

PaletteChunk::PaletteChunk(ChunkHeader h, Block body) : Chunk(std::move(h), std::move(body)) {
    ByteInput& in = bytesInput;
    paletteSize = in.readInt32();
    firstColorIndex = in.readInt32();
    lastColorIndex = in.readInt32();
    reserved = in.readBytes(8);
    // 64-bit so that a last index of INT32_MAX does not wrap; a range larger than the
    // body runs into the end of data after at most one entry per 6 bytes.
    const std::int64_t end = std::int64_t(lastColorIndex) + 1;
    for (std::int64_t i = firstColorIndex; i < end; ++i) {
        entries.emplace(static_cast<int>(i), PaletteEntry(in));
    }
}

}  // namespace korvel::chunks
