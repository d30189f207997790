// Setting window attributes by name; see WindowAttributes.h.
#include "platform/app/WindowAttributes.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace platform {

// Case-sensitive: "TRUE" is neither value and gives none. An empty text is true.
std::optional<bool> parseBool(std::string_view t) {
    if (t.empty() || t == "true" || t == "1" || t == "yes" || t == "on") return true;
    if (t == "false" || t == "0" || t == "no" || t == "off") return false;
    return std::nullopt;
}

std::optional<long long> parseDecimal(std::string_view t) {
    // The digit check runs before from_chars, so "+5", " 5" and "5x" are refused instead of partly
    // read. "-" alone leaves no digits and is refused too.
    const std::string_view digits = !t.empty() && t[0] == '-' ? t.substr(1) : t;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    long long v = 0;
    auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), v);
    // Overflow saturates: "99999999999999999999" gives the long long maximum. t[0] exists here
    // because the digits were not empty.
    if (error == std::errc::result_out_of_range) {
        return t[0] == '-' ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    }
    return v;
}

std::optional<long long> parseColour(std::string_view t) {
    std::string_view hex;
    // "#" or "0x" alone falls through to parseDecimal, which refuses it as not digits.
    if (t.size() > 1 && t[0] == '#') hex = t.substr(1);
    else if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) hex = t.substr(2);
    else return parseDecimal(t);
    if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) return std::nullopt;
    unsigned long long v = 0;
    auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
    // "0xFFFFFFFFFFFFFFFF" fits unsigned long long but not long long, so it saturates at the long
    // long maximum. The background check later refuses that as out of range.
    if (error == std::errc::result_out_of_range || v > uint64_t(std::numeric_limits<long long>::max())) {
        return std::numeric_limits<long long>::max();
    }
    return static_cast<long long>(v);
}

namespace {

using Refusal = std::optional<std::string>;

Refusal setBool(bool& field, std::string_view text) {
    auto v = parseBool(text);
    if (!v) return "not true or false (true, false, 1, 0, yes, no)";
    // The field is assigned only after parsing succeeds, so a refusal leaves it unchanged.
    field = *v;
    return std::nullopt;
}

// A whole number of the given unit (for the reasons) in [lo, hi].
Refusal setInt(int& field, std::string_view text, long long lo, long long hi, const std::string& unit) {
    // The range is checked on the long long before narrowing. Each bounds pair used lies within
    // int, so the cast cannot overflow.
    auto v = parseDecimal(text);
    if (!v) return "not a number of " + unit;
    if (*v < lo || *v > hi) return "out of range: " + std::to_string(lo) + " to " + std::to_string(hi) + " " + unit;
    field = int(*v);
    return std::nullopt;
}

constexpr long long MAX_SIDE = 16384;
constexpr long long MAX_COORD = 1000000;
constexpr double MAX_FRAME_RATE = 1000;

}  // namespace

std::optional<std::string> WindowContextAttributes::set(std::string_view name, std::string_view text) {
    if (name == "antialiasing") return setInt(antialiasing, text, 0, 16, "samples");
    if (name == "colorDepth") return setInt(colorDepth, text, 1, 64, "bits");
    if (name == "background") {
        auto v = parseColour(text);
        if (!v) return "not a colour (0xRRGGBB or #RRGGBB)";
        // "#FF8000" gives 0xFF8000 and is accepted. "0x1000000" and the decimal "-1" are refused.
        if (*v < 0 || *v > 0xFFFFFF) return "out of range: 0x000000 to 0xFFFFFF";
        background = uint32_t(*v);
        return std::nullopt;
    }
    if (name == "depth") return setBool(depth, text);
    if (name == "hardware") return setBool(hardware, text);
    if (name == "stencil") return setBool(stencil, text);
    if (name == "vsync") return setBool(vsync, text);
    if (name == "type") {
        // Any text is accepted, the empty one included, and the optional becomes engaged.
        type = std::string(text);
        return std::nullopt;
    }
    // Reached also for names that WindowAttributes::set passes down and neither record knows.
    return "unknown name \"" + std::string(name) + "\"";
}

std::optional<std::string> WindowAttributes::set(std::string_view name, std::string_view text) {
    if (name == "allowHighDPI") return setBool(allowHighDPI, text);
    if (name == "alwaysOnTop") return setBool(alwaysOnTop, text);
    if (name == "borderless") return setBool(borderless, text);
    if (name == "fullscreen") return setBool(fullscreen, text);
    if (name == "hidden") return setBool(hidden, text);
    if (name == "maximized") return setBool(maximized, text);
    if (name == "minimized") return setBool(minimized, text);
    if (name == "resizable") return setBool(resizable, text);
    if (name == "width") return setInt(width, text, 1, MAX_SIDE, "pixels");
    if (name == "height") return setInt(height, text, 1, MAX_SIDE, "pixels");
    if (name == "x" || name == "y") {
        int v = 0;
        // Parsed into a local first, so on refusal x or y stays empty (the desktop default)
        // instead of becoming 0.
        if (auto why = setInt(v, text, -MAX_COORD, MAX_COORD, "pixels")) return why;
        (name == "x" ? x : y) = v;
        return std::nullopt;
    }
    if (name == "title") {
        title = std::string(text);
        return std::nullopt;
    }
    if (name == "frameRate" || name == "fps") {
        // Digits with an optional fraction: no sign, spaces, exponent or hexadecimal.
        const bool plain = !text.empty() && text.find_first_not_of("0123456789.") == std::string_view::npos &&
                           text.find_first_of("0123456789") != std::string_view::npos;
        double v = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
        // Fixed format, and the whole text must be consumed: "1.2.3" is refused because from_chars
        // stops at the second dot.
        if (!plain || error != std::errc() || end != text.data() + text.size()) return "not a number of frames per second";
        // !(v > 0) refuses "0" and "0.0". The limit itself is allowed: 1000 passes, 1000.5 is
        // refused.
        if (!(v > 0) || v > MAX_FRAME_RATE) return "out of range: above 0 and up to " + std::to_string(int(MAX_FRAME_RATE)) + " frames per second";
        frameRate = v;
        return std::nullopt;
    }
    // Unmatched names go on to the context, so "vsync" or "background" work at the top level.
    return context.set(name, text);
}

}  // namespace platform
