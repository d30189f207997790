// What the game reads: the list of every asset file it names, and helpers to reach them
// in the run folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assettest {

// Every asset path the game asks for.
const std::vector<std::string>& requiredAssets();
// The run folder's copy of an asset path ("assets/...").
std::string runPath(const std::string& assetPath);
std::vector<uint8_t> readBytes(const std::string& path);
std::string readText(const std::string& path);

}  // namespace assettest
