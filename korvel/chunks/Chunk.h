// The base of every chunk record. A plain Chunk stands for a chunk whose code has no
// record kind: it keeps its header and its body in bytesInput. Record kinds add fields
// only; tell them apart by header.type or std::dynamic_pointer_cast.
#pragma once

#include <memory>

#include "korvel/ByteInput.h"
#include "korvel/chunks/ChunkHeader.h"

namespace korvel::chunks {

class UserDataChunk;

class Chunk {
public:
    Chunk(ChunkHeader header, Block body);
    virtual ~Chunk() = default;

    // The record for one chunk: the kind ChunkType::CLASSES names for header.type, or
    // a plain Chunk (with the line "Unsupported chunk: 0x" + code) when it names none.
    // Errors of a record's constructor pass through.
    static std::shared_ptr<Chunk> factory(const ChunkHeader& header, Block body);

    ChunkHeader header;
    // The user-data chunk that followed this one in the file; may be none.
    std::shared_ptr<UserDataChunk> userData;
    // Over the whole body; records leave it after the last byte they read.
    ByteInput bytesInput;
};

}  // namespace korvel::chunks
