// Reading of a cel chunk; see CelChunk.h.
#include "korvel/chunks/CelChunk.h"

#include <string>

#include "korvel/Inflate.h"
#include "korvel/KorvelError.h"
#include "korvel/chunks/CelType.h"

namespace korvel::chunks {

CelChunk::CelChunk(ChunkHeader h, Block body) : Chunk(std::move(h), std::move(body)) {
    ByteInput& in = bytesInput;
    layerIndex = in.readUInt16();
    xPosition = in.readInt16();
    yPosition = in.readInt16();
    opacity = in.readUInt8();
    celType = in.readUInt16();
    reserved = in.readBytes(7);
    // Only raw and compressed cels carry a size and pixels; a linked cel carries a frame number
    // instead.
    if (celType == CelType::RAW || celType == CelType::COMPRESSED_IMAGE) {
        width = in.readUInt16();
        height = in.readUInt16();
        // The pixels take all the rest of the body, whatever width and height say.
        Block pixels = in.readRest();
        if (celType == CelType::RAW) {
            rawData = pixels.toBytes();
        } else {
            compressedData = pixels.toBytes();
            // No cel of any colour depth holds more than 4 bytes a pixel.
            const std::uint64_t limit = std::uint64_t(width) * std::uint64_t(height) * 4u;
            // Both the stored stream and its inflated pixels are kept.
            rawData = inflateZlib(*compressedData, limit);
        }
    } else if (celType == CelType::LINKED) {
        linkedFrame = in.readUInt16();
    } else {
        // Thrown after the common fields are read; the frame reader reports it and leaves the
        // chunk out.
        throw KorvelError("Invalid cel type: " + std::to_string(celType));
    }
}

}  // namespace korvel::chunks
