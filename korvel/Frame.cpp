// The chunk loop of one frame; see Frame.h.
#include "korvel/Frame.h"

#include <cstdio>
#include <string>

#include "korvel/KorvelError.h"
#include "korvel/Trace.h"
#include "korvel/chunks/CelChunk.h"
#include "korvel/chunks/CelExtraChunk.h"
#include "korvel/chunks/ChunkType.h"
#include "korvel/chunks/UserDataChunk.h"

namespace korvel {

using chunks::Chunk;
using chunks::ChunkHeader;

namespace {

std::string typeCode(int type) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", unsigned(type) & 0xFFFFu);
    return text;
}

}  // namespace

Frame::Frame(FrameHeader frameHeader, Block body) : header(std::move(frameHeader)) {
    ByteInput in(std::move(body));
    std::shared_ptr<Chunk> previous;
    const std::int32_t count = header.chunkCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string where = "chunk " + std::to_string(i + 1) + " of " + std::to_string(count);
        ChunkHeader chunkHeader = located(where, [&] { return ChunkHeader(in.readBlock(ChunkHeader::BYTE_SIZE)); });
        std::shared_ptr<Chunk> record;
        try {
            // The body is cut out before the record reads it, so a record that fails or
            // stops short leaves the position of the next chunk where it belongs.
            located(where + " (type " + typeCode(chunkHeader.type) + ")", [&] {
                Block chunkBody = in.readBlock(std::int64_t(chunkHeader.size) - ChunkHeader::BYTE_SIZE);
                record = Chunk::factory(chunkHeader, std::move(chunkBody));
            });
        } catch (const KorvelError& e) {
            trace("korvel/Frame.cpp", __LINE__, std::string("Error: ") + e.what());
            continue;
        }
        // The type code picks the candidates; the kind test confirms them.
        const int type = record->header.type;
        if (previous && type == chunks::ChunkType::USER_DATA) {
            if (auto userData = std::dynamic_pointer_cast<chunks::UserDataChunk>(record)) {
                previous->userData = std::move(userData);
            }
        } else if (previous && type == chunks::ChunkType::CEL_EXTRA) {
            auto extra = std::dynamic_pointer_cast<chunks::CelExtraChunk>(record);
            if (auto cel = std::dynamic_pointer_cast<chunks::CelChunk>(previous); cel && extra) cel->extra = std::move(extra);
        }
        chunks.push_back(record);
        chunkTypes[type].push_back(record);
        previous = std::move(record);
    }
}

}  // namespace korvel
