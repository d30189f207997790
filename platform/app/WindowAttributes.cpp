// Setting window attributes by name; see WindowAttributes.h.
#include "platform/app/WindowAttributes.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace platform {

std::optional<bool> parseBool(std::string_view t) {
    if (t.empty() || t == "true" || t == "1" || t == "yes" || t == "on") return true;
    if (t == "false" || t == "0" || t == "no" || t == "off") return false;
    return std::nullopt;
}

std::optional<long long> parseInteger(std::string_view t) {
    int base = 10;
    if (t.size() > 1 && t[0] == '#') {
        t.remove_prefix(1);
        base = 16;
    } else if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        t.remove_prefix(2);
        base = 16;
    }
    if (t.empty()) return std::nullopt;
    std::string s(t);
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, base);
    if (errno != 0 || end != s.c_str() + s.size()) return std::nullopt;
    return v;
}

namespace {

bool setBool(bool& field, std::string_view text) {
    auto v = parseBool(text);
    if (!v) return false;
    field = *v;
    return true;
}

// Integers that fit a window coordinate or size.
bool setInt(int& field, std::string_view text, long long lo, long long hi) {
    auto v = parseInteger(text);
    if (!v || *v < lo || *v > hi) return false;
    field = int(*v);
    return true;
}

constexpr long long MAX_SIDE = 16384;
constexpr long long MAX_COORD = 1000000;

}  // namespace

bool WindowContextAttributes::set(std::string_view name, std::string_view text) {
    if (name == "antialiasing") return setInt(antialiasing, text, 0, 16);
    if (name == "colorDepth") return setInt(colorDepth, text, 1, 64);
    if (name == "background") {
        auto v = parseInteger(text);
        if (!v || *v < 0 || *v > 0xFFFFFF) return false;
        background = uint32_t(*v);
        return true;
    }
    if (name == "depth") return setBool(depth, text);
    if (name == "hardware") return setBool(hardware, text);
    if (name == "stencil") return setBool(stencil, text);
    if (name == "vsync") return setBool(vsync, text);
    if (name == "type") {
        type = std::string(text);
        return true;
    }
    return false;
}

bool WindowAttributes::set(std::string_view name, std::string_view text) {
    if (name == "allowHighDPI") return setBool(allowHighDPI, text);
    if (name == "alwaysOnTop") return setBool(alwaysOnTop, text);
    if (name == "borderless") return setBool(borderless, text);
    if (name == "fullscreen") return setBool(fullscreen, text);
    if (name == "hidden") return setBool(hidden, text);
    if (name == "maximized") return setBool(maximized, text);
    if (name == "minimized") return setBool(minimized, text);
    if (name == "resizable") return setBool(resizable, text);
    if (name == "width") return setInt(width, text, 1, MAX_SIDE);
    if (name == "height") return setInt(height, text, 1, MAX_SIDE);
    if (name == "x" || name == "y") {
        int v = 0;
        if (!setInt(v, text, -MAX_COORD, MAX_COORD)) return false;
        (name == "x" ? x : y) = v;
        return true;
    }
    if (name == "title") {
        title = std::string(text);
        return true;
    }
    if (name == "frameRate" || name == "fps") {
        std::string s(text);
        char* end = nullptr;
        double v = std::strtod(s.c_str(), &end);
        if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v) || v <= 0 || v > 1000) return false;
        frameRate = v;
        return true;
    }
    return context.set(name, text);
}

}  // namespace platform
