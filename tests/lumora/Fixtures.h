// Shared helpers of the sprite player's tests: building players from hand-made files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lumora/Lumora.h"
#include "tests/lumora/AseWriter.h"

namespace lumora::test {

inline std::shared_ptr<Lumora> load(const AseFile& file, bool useEnterFrame = false) {
    const Bytes bytes = file.build();
    return Lumora::fromBytes(bytes, useEnterFrame);
}

// n frames of `duration` ms without cels, with the given tags in frame 0.
inline AseFile timeline(int n, int duration = 100, const std::vector<TagSpec>& tagList = {}) {
    AseFile file;
    for (int i = 0; i < n; ++i) {
        FrameSpec frame;
        frame.duration = duration;
        if (i == 0) {
            frame.chunks.push_back(chunk::layer("base"));
            if (!tagList.empty()) frame.chunks.push_back(chunk::tags(tagList));
        }
        file.frames.push_back(frame);
    }
    return file;
}

inline uint32_t pixel(const Lumora& sprite, int frame, int x, int y) {
    return sprite.get_frames().at(size_t(frame)).bitmapData->getPixel32(x, y);
}

}  // namespace lumora::test
