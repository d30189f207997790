// Reading of a colour-profile chunk; see ColorProfileChunk.h.
#include "korvel/chunks/ColorProfileChunk.h"

namespace korvel::chunks {

ColorProfileChunk::ColorProfileChunk(ChunkHeader h, Block body) : Chunk(std::move(h), std::move(body)) {
    ByteInput& in = bytesInput;
    colorProfileType = in.readUInt16();
    flags = in.readUInt16();
    gamma = in.readFixed();
    reserved = in.readBytes(8);
}

}  // namespace korvel::chunks
