// Play directions of a tag, as the file stores them in a tag's animDirection.
#pragma once

namespace korvel {

struct AnimationDirection {
    static constexpr int FORWARD = 0;
    static constexpr int REVERSE = 1;
    static constexpr int PING_PONG = 2;
};

}  // namespace korvel
