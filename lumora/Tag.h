// One animation tag of a sprite: a wrapper around the file's tag record, which is shared
// by every sprite spawned from the same source (a direction written into it is seen by all).
#pragma once

#include <memory>
#include <string>

#include "korvel/chunks/TagsChunk.h"

namespace lumora {

class Tag {
public:
    explicit Tag(std::shared_ptr<korvel::chunks::TagRecord> chunk) : _chunk(std::move(chunk)) {}

    const std::shared_ptr<korvel::chunks::TagRecord>& chunk() const { return _chunk; }
    // The record's tag name; a renamed duplicate keeps it (only its map key differs).
    const std::string& name() const { return _chunk->tagName; }

private:
    std::shared_ptr<korvel::chunks::TagRecord> _chunk;
};

}  // namespace lumora
