// The asset manifest's place; see ManifestResources.h.
#include "code/ManifestResources.h"

#include "platform/assets/Assets.h"

// Clearing all three fields first makes a repeated call start over instead of listing "default"
// twice.
std::vector<std::shared_ptr<platform::AssetLibrary>> ManifestResources::preloadLibraries;
std::vector<std::string> ManifestResources::preloadLibraryNames;
std::optional<std::string> ManifestResources::rootPath;

void ManifestResources::init(const std::optional<std::map<std::string, std::string>>& config) {
    preloadLibraries.clear();
    preloadLibraryNames.clear();
    rootPath.reset();
    if (config) {
        auto it = config->find("rootPath");
        if (it != config->end()) rootPath = it->second;
    }
    // Reached with no configuration or one without "rootPath"; a given empty root stays empty.
    if (!rootPath) rootPath = "./";
    platform::Assets::libraryPaths()["default"] = *rootPath + "manifest/default.json";
    // A library the platform already holds goes in preloadLibraries; otherwise only its name is
    // listed.
    if (auto library = platform::Assets::getLibrary("default")) {
        preloadLibraries.push_back(library);
    } else {
        preloadLibraryNames.push_back("default");
    }
}
