// Reading of a frame header; see FrameHeader.h.
#include "korvel/FrameHeader.h"

#include "korvel/KorvelError.h"

namespace korvel {

FrameHeader::FrameHeader(Block block) {
    ByteInput in(std::move(block));
    // The frame's whole length with these 16 header bytes included; the file reader cuts the body
    // as size minus 16.
    size = in.readInt32();
    magic = in.readUInt16();
    if (magic != MAGIC) throw KorvelError("Invalid frame header magic number (should be 0xF1FA)");
    oldNumChunks = in.readUInt16();
    duration = in.readUInt16();
    reserved = in.readBytes(2);
    // When this is zero, chunkCount falls back to oldNumChunks.
    numChunks = in.readInt32();
}

}  // namespace korvel
