// Reading of a user-data chunk; see UserDataChunk.h.
#include "korvel/chunks/UserDataChunk.h"

namespace korvel::chunks {

UserDataChunk::UserDataChunk(ChunkHeader h, Block body) : Chunk(std::move(h), std::move(body)) {
    ByteInput& in = bytesInput;
    flags = in.readInt32();
    // Each bit is tested on its own. With flags 3, the text is read before the colour bytes. With
    // flags 0, nothing more is read, text stays empty and the channels stay 0.
    hasText = (flags & 1) != 0;
    hasColor = (flags & 2) != 0;
    if (hasText) text = in.readCountedString();
    if (hasColor) {
        red = in.readUInt8();
        green = in.readUInt8();
        blue = in.readUInt8();
        alpha = in.readUInt8();
    }
}

}  // namespace korvel::chunks
