// The older packet form of a palette (codes 0x0004 and 0x0011; components of 0x0011
// are 0-63 and are stored as read).
#pragma once

#include <cstdint>
#include <vector>

#include "korvel/chunks/Chunk.h"

namespace korvel::chunks {

struct PacketColor {
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;
};

struct PalettePacket {
    std::int32_t skipEntries = 0;
    std::int32_t numColors = 0;        // as read: 0 stands for 256 colours
    std::vector<PacketColor> colors;
};

class OldPaleteChunk : public Chunk {
public:
    OldPaleteChunk(ChunkHeader header, Block body);

    std::int32_t numPackets = 0;
    std::vector<PalettePacket> packets;
};

}  // namespace korvel::chunks
