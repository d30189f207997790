// How a drawn picture combines with what is already there. Colours are
// unpremultiplied ARGB; every mode ends in source-over compositing with the
// source's alpha (after any colour transform and display alpha).
#pragma once

namespace platform {

enum class BlendMode {
    NORMAL,      // the source over the background
    LAYER,       // as NORMAL; a display object drawn with it is composed on its own first
    MULTIPLY,    // background * source
    SCREEN,      // 1 - (1 - background) * (1 - source)
    LIGHTEN,     // the lighter of the two, per channel
    DARKEN,      // the darker of the two, per channel
    DIFFERENCE,  // |background - source|
    ADD,         // background + source, clamped
    SUBTRACT,    // background - source, clamped at 0
    INVERT,      // the inverted background, where the source covers it
    ALPHA,       // the background keeps its colour; its alpha is multiplied by the source's
    ERASE,       // the background's alpha is reduced by the source's
    OVERLAY,     // MULTIPLY or SCREEN, chosen by the background
    HARDLIGHT,   // MULTIPLY or SCREEN, chosen by the source
    SHADER,      // no shaders here: drawn as NORMAL
};

}  // namespace platform
