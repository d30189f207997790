// The record a window is created from, with its graphics-context record, and the
// setting of a field by name from text (used for a configuration record and for the
// "--window-" options on the command line). The defaults are neutral; the
// application fills in its own values.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct WindowContextAttributes {
    int antialiasing = 0;
    uint32_t background = 0;  // 0xRRGGBB
    int colorDepth = 32;
    bool depth = true;
    bool hardware = true;
    bool stencil = true;
    std::optional<std::string> type;  // none: the platform's default renderer
    bool vsync = false;

    // Sets the named field from text. None when it was set; otherwise why not (an
    // unknown name, a text that is not a value of the field's type, a value out of its
    // range), and the field is unchanged.
    std::optional<std::string> set(std::string_view name, std::string_view text);
};

struct WindowAttributes {
    bool allowHighDPI = false;
    bool alwaysOnTop = false;
    bool borderless = false;
    std::optional<std::string> element;  // unused on the desktop
    double frameRate = 60;
    bool fullscreen = false;
    int height = 0;
    bool hidden = false;
    bool maximized = false;
    bool minimized = false;
    std::map<std::string, std::string> parameters;
    bool resizable = false;
    std::string title;
    int width = 0;
    std::optional<int> x;  // none: the desktop's default position
    std::optional<int> y;
    WindowContextAttributes context;

    // As WindowContextAttributes::set, whose fields it sets too; "fps" is another name
    // for frameRate.
    std::optional<std::string> set(std::string_view name, std::string_view text);
};

// Text to values as the options read them: booleans "true"/"false"/"1"/"0"/"yes"/"no"
// (an empty text is true, so "--window-fullscreen" alone switches it on); integers in
// decimal, digits with an optional leading '-' and nothing else (no spaces, no '+', no
// 0x), a value beyond the range of long long saturating at its end; colours as
// 0xRRGGBB, #RRGGBB or decimal.
std::optional<bool> parseBool(std::string_view text);
std::optional<long long> parseDecimal(std::string_view text);
std::optional<long long> parseColour(std::string_view text);

}  // namespace platform
