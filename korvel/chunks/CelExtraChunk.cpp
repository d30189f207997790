// Reading of a cel-extra chunk; see CelExtraChunk.h.
#include "korvel/chunks/CelExtraChunk.h"

#include <string>

#include "korvel/KorvelError.h"

namespace korvel::chunks {

CelExtraChunk::CelExtraChunk(ChunkHeader h, Block body) : Chunk(std::move(h), std::move(body)) {
    ByteInput& in = bytesInput;
    // Checked up front: read field by field, a short body would run out of data, which
    // ends the reading of the whole file rather than of this chunk.
    if (in.remaining() < std::size_t(BYTE_SIZE))
        throw KorvelError("Cel extra chunk too short: " + std::to_string(in.remaining()) + " bytes (should be " +
                          std::to_string(BYTE_SIZE) + ")");
    flags = in.readInt32();
    preciseXPosition = in.readFixed();
    preciseYPosition = in.readFixed();
    widthInSprite = in.readFixed();
    heightInSprite = in.readFixed();
    reserved = in.readBytes(16);
}

}  // namespace korvel::chunks
