// The asset manifest, manifest/default.json under the run folder, in the format the
// platform's asset layer reads (docs/manifest-format.md).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace assetkit {

// Type of an asset by its file name: TEXT, BINARY, IMAGE or SOUND.
std::string assetType(const std::string& path);
// Writes root/manifest/default.json for the given asset paths (relative to root).
void writeManifest(const std::filesystem::path& root, const std::vector<std::string>& assets);

}  // namespace assetkit
