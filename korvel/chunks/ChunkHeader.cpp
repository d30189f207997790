// Reading of a chunk header; see ChunkHeader.h.
#include "korvel/chunks/ChunkHeader.h"

#include "korvel/chunks/ChunkType.h"

namespace korvel::chunks {

ChunkHeader::ChunkHeader(Block block) {
    ByteInput in(std::move(block));
    size = in.readInt32();
    type = in.readUInt16();
    if (auto it = ChunkType::NAMES.find(type); it != ChunkType::NAMES.end()) typeName = it->second;
}

}  // namespace korvel::chunks
