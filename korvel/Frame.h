// One frame of a sprite file: its header and its chunk records, in file order and
// grouped by type code. Records are shared: the same object sits in chunks, in its
// type's list and possibly in another record's userData or extra link.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "korvel/ByteInput.h"
#include "korvel/FrameHeader.h"
#include "korvel/chunks/Chunk.h"

namespace korvel {

class Frame {
public:
    // Reads every chunk of the frame body. A chunk whose record raises a KorvelError is
    // reported ("Error: " + text) and left out; byte input errors end the reading.
    Frame(FrameHeader header, Block body);

    FrameHeader header;
    std::vector<std::shared_ptr<chunks::Chunk>> chunks;
    // type code -> the frame's records of that code, in file order; a code has an
    // entry only when at least one of its chunks was read.
    std::unordered_map<int, std::vector<std::shared_ptr<chunks::Chunk>>> chunkTypes;
};

}  // namespace korvel
