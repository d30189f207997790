// Where the asset manifest lies, and which libraries the preloader loads: the default
// library "default" from rootPath + "manifest/default.json" (rootPath "./" unless the
// start-up configuration gives one). The platform reads a relative root from the
// executable's folder (platform/assets/Assets.h), so "./" is the folder the game lies in.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/AssetLibrary.h"

class ManifestResources {
public:
    static std::vector<std::shared_ptr<platform::AssetLibrary>> preloadLibraries;
    static std::vector<std::string> preloadLibraryNames;
    static std::optional<std::string> rootPath;

    // config: the start-up configuration's fields by name (its "rootPath" is used), or none.
    static void init(const std::optional<std::map<std::string, std::string>>& config);
};
