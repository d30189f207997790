// Reading of the file header; see KorvelHeader.h.
#include "korvel/KorvelHeader.h"

#include "korvel/KorvelError.h"

namespace korvel {

KorvelHeader::KorvelHeader(Block block) {
    ByteInput in(std::move(block));
    fileSize = in.readInt32();
    magic = in.readUInt16();
    if (magic != ASEPRITE_MAGIC) throw KorvelError("Invalid magic number (should be 0xA5E0)");
    frames = in.readUInt16();
    width = in.readUInt16();
    height = in.readUInt16();
    colorDepth = in.readUInt16();
    flags = in.readInt32();
    speed = in.readUInt16();
    // The second word is not read when the first already fails.
    if (in.readInt32() != 0) throw KorvelError("DWORDs at 20 and 24 should be zero");
    if (in.readInt32() != 0) throw KorvelError("DWORDs at 20 and 24 should be zero");
    paletteEntry = in.readUInt8();
    in.readBlock(3);
    colorsNumber = in.readUInt16();
    pixelWidth = in.readUInt8();
    pixelHeight = in.readUInt8();
    gridX = in.readInt16();
    gridY = in.readInt16();
    gridWidth = in.readUInt16();
    gridHeight = in.readUInt16();
    reserved = in.readBytes(84);
}

}  // namespace korvel
