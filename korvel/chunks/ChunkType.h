// Chunk type codes with their names and record kinds.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "korvel/ByteInput.h"
#include "korvel/chunks/ChunkHeader.h"

namespace korvel::chunks {

class Chunk;

struct ChunkType {
    static constexpr int OLD_PALETTE_04 = 0x0004;
    static constexpr int OLD_PALETTE_11 = 0x0011;
    static constexpr int LAYER = 0x2004;
    static constexpr int CEL = 0x2005;
    static constexpr int CEL_EXTRA = 0x2006;
    static constexpr int COLOR_PROFILE = 0x2007;
    static constexpr int MASK = 0x2016;
    static constexpr int PATH = 0x2017;
    static constexpr int TAGS = 0x2018;
    static constexpr int PALETTE = 0x2019;
    static constexpr int USER_DATA = 0x2020;
    static constexpr int SLICE = 0x2022;

    // Creates a record from the chunk header and its body.
    using Creator = std::shared_ptr<Chunk> (*)(const ChunkHeader& header, Block body);

    // Code -> the name of its constant (12 entries).
    static const std::unordered_map<int, std::string> NAMES;
    // Code -> record kind (11 entries; PATH has none).
    static const std::unordered_map<int, Creator> CLASSES;
};

}  // namespace korvel::chunks
