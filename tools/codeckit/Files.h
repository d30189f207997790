// Whole files as bytes, for the codecs that work on memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace codeckit {

// Throws std::runtime_error naming the file when it cannot be read.
std::vector<uint8_t> readFile(const std::string& path);
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace codeckit
