// Writing of the default asset library's manifest.
#include "tools/assetc/Manifest.h"

#include <fstream>
#include <stdexcept>

namespace assetkit {

// Chooses by case-sensitive suffix, so "a.PNG" is BINARY, as is any unknown suffix.
std::string assetType(const std::string& path) {
    auto ends = [&](const std::string& suffix) {
        return path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    if (ends(".json") || ends(".txt")) return "TEXT";
    if (ends(".png")) return "IMAGE";
    if (ends(".ogg")) return "SOUND";
    return "BINARY";
}

void writeManifest(const std::filesystem::path& root, const std::vector<std::string>& assets) {
    std::string text = "{\n  \"name\": \"default\",\n  \"assets\": [\n";
    for (size_t i = 0; i < assets.size(); ++i) {
        const std::string& path = assets[i];
        // Paths go into the JSON without escaping and are joined to root. So empty paths, a
        // leading '/', '..' anywhere, quotes and backslashes are refused, and no manifest is
        // written.
        if (path.empty() || path[0] == '/' || path.find("..") != std::string::npos || path.find('"') != std::string::npos ||
            path.find('\\') != std::string::npos)
            throw std::runtime_error("asset path not allowed in the manifest: " + path);
        // Sizes come from the files on disk, so every listed asset must already exist under root;
        // std::filesystem::file_size throws otherwise.
        auto size = std::filesystem::file_size(root / path);
        text += "    { \"path\": \"" + path + "\", \"type\": \"" + assetType(path) + "\", \"size\": " +
                std::to_string(size) + " }" + (i + 1 < assets.size() ? ",\n" : "\n");
    }
    text += "  ]\n}\n";
    // The manifest folder is created first so that the open below can succeed in a fresh run
    // folder.
    std::filesystem::create_directories(root / "manifest");
    std::ofstream out(root / "manifest" / "default.json", std::ios::binary);
    out << text;
    // One check after writing covers both a failed open and a failed write.
    if (!out) throw std::runtime_error("cannot write manifest/default.json");
}

}  // namespace assetkit
