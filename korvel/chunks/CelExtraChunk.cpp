// Reading of a cel-extra chunk; see CelExtraChunk.h.
#include "korvel/chunks/CelExtraChunk.h"

namespace korvel::chunks {

CelExtraChunk::CelExtraChunk(ChunkHeader h, Block body) : Chunk(std::move(h), std::move(body)) {
    ByteInput& in = bytesInput;
    flags = in.readUInt16();
    preciseXPosition = in.readFixed();
    preciseYPosition = in.readFixed();
    widthInSprite = in.readFixed();
    heightInSprite = in.readFixed();
    reserved = in.readBytes(16);
}

}  // namespace korvel::chunks
