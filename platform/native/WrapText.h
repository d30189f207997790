// Line breaking for the message box, which sizes itself to its longest line: a long
// error text (a JSON parse error, a deep path) would make a box wider than the screen.
// Plain C++, no SDL, so the tests can call it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lime {

// The text with line breaks so that no line holds more than columns characters
// (UTF-8 code points). Lines break at spaces where they can; a word longer than a
// line is cut, never inside a character. Breaks already in the text stay.
inline std::string wrapText(std::string_view text, std::size_t columns) {
    if (columns == 0) columns = 1;
    auto isContinuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    std::string out;
    out.reserve(text.size() + text.size() / columns + 1);
    std::size_t lineStart = 0;  // where the current line begins in out
    std::size_t width = 0;      // characters on it
    std::size_t lastSpace = std::string::npos;  // in out, on the current line
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            out.push_back(c);
            lineStart = out.size();
            width = 0;
            lastSpace = std::string::npos;
            continue;
        }
        if (isContinuation(c)) {
            out.push_back(c);  // part of the character already counted
            continue;
        }
        if (width == columns) {
            if (c == ' ') {
                // A space at the end of a full line becomes the break itself.
                out.push_back('\n');
                lineStart = out.size();
                width = 0;
                lastSpace = std::string::npos;
                continue;
            }
            if (lastSpace != std::string::npos) {
                out[lastSpace] = '\n';
                lineStart = lastSpace + 1;
            } else {
                out.push_back('\n');
                lineStart = out.size();
            }
            width = 0;
            for (std::size_t k = lineStart; k < out.size(); ++k) width += isContinuation(out[k]) ? 0 : 1;
            lastSpace = std::string::npos;
        }
        if (c == ' ') lastSpace = out.size();
        out.push_back(c);
        ++width;
    }
    return out;
}

}  // namespace lime
