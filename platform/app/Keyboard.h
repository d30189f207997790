// Key codes as the window reports them (SDL's key codes: letters and other printable
// keys as their lower-case character, the rest with bit 30 set). Only the keys the
// game reads are named; any other key still arrives by its code. The events say when a
// key goes down or up; down() says whether it is down now.
#pragma once

#include <cstdint>

namespace platform {

struct Keyboard {
    static constexpr int32_t ENTER = 13;
    static constexpr int32_t ESCAPE = 27;
    static constexpr int32_t SPACE = 32;
    static constexpr int32_t A = 97;
    static constexpr int32_t D = 100;
    static constexpr int32_t E = 101;
    static constexpr int32_t S = 115;
    static constexpr int32_t W = 119;
    static constexpr int32_t RIGHT = 0x4000004F;
    static constexpr int32_t LEFT = 0x40000050;
    static constexpr int32_t DOWN = 0x40000051;
    static constexpr int32_t UP = 0x40000052;
    static constexpr int32_t LEFT_SHIFT = 0x400000E1;

    // The key is down now, as of the events polled so far (not only those dispatched);
    // false for a key the keyboard does not have.
    static bool down(int32_t keyCode);
};

}  // namespace platform
