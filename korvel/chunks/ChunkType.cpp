// The tables of chunk codes: names and record kinds.
#include "korvel/chunks/ChunkType.h"

#include "korvel/chunks/CelChunk.h"
#include "korvel/chunks/CelExtraChunk.h"
#include "korvel/chunks/ColorProfileChunk.h"
#include "korvel/chunks/LayerChunk.h"
#include "korvel/chunks/MaskChunk.h"
#include "korvel/chunks/OldPaleteChunk.h"
#include "korvel/chunks/PaletteChunk.h"
#include "korvel/chunks/SliceChunk.h"
#include "korvel/chunks/TagsChunk.h"
#include "korvel/chunks/UserDataChunk.h"

namespace korvel::chunks {

namespace {

// Each instantiation gives a plain function that matches Creator; the header is copied into the
// record's by-value parameter and the body is moved.
template <class Record>
std::shared_ptr<Chunk> create(const ChunkHeader& header, Block body) {
    return std::make_shared<Record>(header, std::move(body));
}

}  // namespace

// ChunkHeader looks codes up here to set typeName, so any code not listed leaves typeName empty.
const std::unordered_map<int, std::string> ChunkType::NAMES = {
    {OLD_PALETTE_04, "OLD_PALETTE_04"},
    {OLD_PALETTE_11, "OLD_PALETTE_11"},
    {LAYER, "LAYER"},
    {CEL, "CEL"},
    {CEL_EXTRA, "CEL_EXTRA"},
    {COLOR_PROFILE, "COLOR_PROFILE"},
    {MASK, "MASK"},
    {PATH, "PATH"},
    {TAGS, "TAGS"},
    {PALETTE, "PALETTE"},
    {USER_DATA, "USER_DATA"},
    {SLICE, "SLICE"},
};

// Chunk::factory builds records through this table. PATH is named above but absent here, so its
// chunks become plain Chunk records with an "Unsupported chunk" line. Both old palette codes map
// to the same record kind.
const std::unordered_map<int, ChunkType::Creator> ChunkType::CLASSES = {
    {OLD_PALETTE_04, &create<OldPaleteChunk>},
    {OLD_PALETTE_11, &create<OldPaleteChunk>},
    {LAYER, &create<LayerChunk>},
    {CEL, &create<CelChunk>},
    {CEL_EXTRA, &create<CelExtraChunk>},
    {COLOR_PROFILE, &create<ColorProfileChunk>},
    {MASK, &create<MaskChunk>},
    {TAGS, &create<TagsChunk>},
    {PALETTE, &create<PaletteChunk>},
    {USER_DATA, &create<UserDataChunk>},
    {SLICE, &create<SliceChunk>},
};

}  // namespace korvel::chunks
