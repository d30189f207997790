// Reading of a mask chunk; see MaskChunk.h.
#include "korvel/chunks/MaskChunk.h"

namespace korvel::chunks {

MaskChunk::MaskChunk(ChunkHeader h, Block body) : Chunk(std::move(h), std::move(body)) {
    ByteInput& in = bytesInput;
    xPosition = in.readInt16();
    yPosition = in.readInt16();
    width = in.readUInt16();
    height = in.readUInt16();
    reserved = in.readBytes(8);
}

}  // namespace korvel::chunks
