// Reading of a tags chunk; see TagsChunk.h.
#include "korvel/chunks/TagsChunk.h"

namespace korvel::chunks {

TagsChunk::TagsChunk(ChunkHeader h, Block body) : Chunk(std::move(h), std::move(body)) {
    ByteInput& in = bytesInput;
    // The count is an unsigned 16-bit value, so at most 65535 tag records follow the 8 reserved
    // bytes.
    numTags = in.readUInt16();
    reserved = in.readBytes(8);
    for (std::int32_t t = 0; t < numTags; ++t) {
        auto tag = std::make_shared<TagRecord>();
        // The fixed part of each record before its name is 17 bytes: 2 + 2 + 1 + 8 + 3 + 1.
        tag->fromFrame = in.readUInt16();
        tag->toFrame = in.readUInt16();
        tag->animDirection = in.readUInt8();
        tag->reserved = in.readBytes(8);
        tag->tagColor = in.readInt24();
        tag->extraByte = in.readUInt8();
        tag->tagName = in.readCountedString();
        tags.push_back(std::move(tag));
    }
}

}  // namespace korvel::chunks
