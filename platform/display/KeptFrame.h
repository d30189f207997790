// What a renderer knows of the frame it last wrote into its target, when that frame
// was one small picture enlarged over the whole target (the game's frames): the next
// such frame placed alike rewrites only the blocks that changed. It also holds back
// such a frame, unwritten, until someone is to see it (flush).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display/Enlarge.h"

namespace platform {

class KeptFrame {
public:
    // Holds back a frame that is the small picture enlarged by placement over the whole
    // of its target, in place of one held before. Takes small's pixels and gives it a
    // buffer to reuse in return.
    void hold(const Placement& placement, std::vector<uint32_t>& small);
    // Writes the frame held back, if any: where the target shows the last frame written,
    // placed alike, only the blocks of the small pixels that changed. The target then
    // shows that frame.
    void flush();
    // The frame held back is dropped, never written.
    void drop() { _held.valid = false; }
    // The target no longer shows the last frame written (something else was, or may
    // have been, written over it).
    void forget() { _shown.valid = false; }

private:
    struct Frame {
        bool valid = false;
        Placement placement;
        std::vector<uint32_t> small;
    };
    Frame _shown;  // valid: the target shows it
    Frame _held;   // valid: not written yet
    std::vector<int> _cols;
};

}  // namespace platform
