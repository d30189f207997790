// Reading of a slice chunk; see SliceChunk.h.
#include "korvel/chunks/SliceChunk.h"

namespace korvel::chunks {

// Reads the body in file order from the chunk's byte input: the key count, flags and reserved
// word, the name, then one key per count; a zero or negative count reads no key.
SliceChunk::SliceChunk(ChunkHeader h, Block body) : Chunk(std::move(h), std::move(body)) {
    ByteInput& in = bytesInput;
    numSliceKeys = in.readInt32();
    flags = in.readInt32();
    reserved = in.readInt32();
    name = in.readCountedString();
    for (std::int32_t k = 0; k < numSliceKeys; ++k) {
        SliceKey key;
        key.frameNumber = in.readInt32();
        key.xOrigin = in.readInt32();
        key.yOrigin = in.readInt32();
        key.width = in.readInt32();
        key.height = in.readInt32();
        // The flag bits decide which optional fields follow the five base fields of each key, so
        // every key has the same layout; with no keys read, has9Slices and hasPivot stay false.
        if (flags & 1) {
            has9Slices = true;
            key.xCenter = in.readInt32();
            key.yCenter = in.readInt32();
            key.centerWidth = in.readInt32();
            key.centerHeight = in.readInt32();
        }
        if (flags & 2) {
            hasPivot = true;
            key.xPivot = in.readInt32();
            key.yPivot = in.readInt32();
        }
        sliceKeys.push_back(key);
    }
}

}  // namespace korvel::chunks
