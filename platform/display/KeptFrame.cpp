// The kept and the held-back enlarged frame; see KeptFrame.h.
#include "platform/display/KeptFrame.h"

namespace platform {

void KeptFrame::hold(const Placement& placement, std::vector<uint32_t>& small) {
    _held.valid = true;
    _held.placement = placement;
    // The swap hands the caller the buffer of the frame held before, so no copy is made.
    _held.small.swap(small);
}

void KeptFrame::flush() {
    if (!_held.valid) return;
    _held.valid = false;
    const Placement& p = _held.placement;
    // With the same placement both small pictures are the same size, so only the pixels that
    // differ are rewritten, and was is brought up to date.
    if (_shown.valid && _shown.placement == p) {
        enlargeChanged(p, _held.small.data(), _shown.small.data());
    } else {
        _shown.placement = p;
        // The pixels are copied, not swapped, so the held buffer is kept for the next hold.
        _shown.small.assign(_held.small.begin(), _held.small.end());
        enlargeInto(p, PixelBox{0, 0, p.width, p.height}, nullptr, _held.small.data(), _cols);
    }
    _shown.valid = true;
}

}  // namespace platform
