// The sprite reader's text errors: a damaged file or chunk, with a message that says
// what is wrong. Distinct from the byte input's textless errors (ByteInput.h).
#pragma once

#include <stdexcept>
#include <string>

namespace korvel {

class KorvelError : public std::runtime_error {
public:
    explicit KorvelError(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace korvel
