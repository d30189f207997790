// Reading of an old palette chunk; see OldPaleteChunk.h.
#include "korvel/chunks/OldPaleteChunk.h"

#include <algorithm>

namespace korvel::chunks {

OldPaleteChunk::OldPaleteChunk(ChunkHeader h, Block body) : Chunk(std::move(h), std::move(body)) {
    ByteInput& in = bytesInput;
    numPackets = in.readUInt16();
    for (std::int32_t p = 0; p < numPackets; ++p) {
        PalettePacket packet;
        packet.skipEntries = in.readUInt8();
        packet.numColors = in.readUInt8();
        const int count = packet.numColors == 0 ? 256 : packet.numColors;
        // Reserve no more than the body can still hold.
        packet.colors.reserve(std::min<std::size_t>(count, in.remaining() / 3));
        for (int c = 0; c < count; ++c) {
            PacketColor color;
            color.red = in.readUInt8();
            color.green = in.readUInt8();
            color.blue = in.readUInt8();
            packet.colors.push_back(color);
        }
        packets.push_back(std::move(packet));
    }
}

}  // namespace korvel::chunks
