// Reading of a layer chunk; see LayerChunk.h.
#include "korvel/chunks/LayerChunk.h"

namespace korvel::chunks {

// Reads 16 fixed bytes in file order, then the counted name; a body cut short raises the byte
// input's error, which ends the reading of the whole file.
LayerChunk::LayerChunk(ChunkHeader h, Block body) : Chunk(std::move(h), std::move(body)) {
    ByteInput& in = bytesInput;
    flags = in.readUInt16();
    layerType = in.readInt16();
    childLevel = in.readInt16();
    defaultWidth = in.readInt16();
    defaultHeight = in.readInt16();
    blendMode = in.readInt16();
    opacity = in.readUInt8();
    reserved = in.readBytes(3);
    name = in.readCountedString();
}

}  // namespace korvel::chunks
