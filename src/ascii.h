// ASCII letter case, for the protocol's words that are matched without regard to
// it (header values, URI schemes, the client message's key): only A to Z fold,
// every other byte (UTF-8 included) compares as it is.
#pragma once

#include <cstddef>
#include <string_view>

namespace wendle {

constexpr char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

}  // namespace wendle
