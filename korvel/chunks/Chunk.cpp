// The chunk base and the factory that picks a record kind by type code.
#include "korvel/chunks/Chunk.h"

#include <cstdio>

#include "korvel/Trace.h"
#include "korvel/chunks/ChunkType.h"

namespace korvel::chunks {

Chunk::Chunk(ChunkHeader h, Block body) : header(std::move(h)), bytesInput(std::move(body)) {}

std::shared_ptr<Chunk> Chunk::factory(const ChunkHeader& header, Block body) {
    if (auto it = ChunkType::CLASSES.find(header.type); it != ChunkType::CLASSES.end()) {
        return it->second(header, std::move(body));
    }
    char code[8];
    std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(header.type) & 0xFFFFu);
    trace("korvel/chunks/Chunk.cpp", __LINE__, std::string("Unsupported chunk: 0x") + code);
    return std::make_shared<Chunk>(header, std::move(body));
}

}  // namespace korvel::chunks
