// platform/assets: the asset libraries and their manifests (Assets, AssetLibrary) and
// the PNG reader (Png). It gives platform/display's pictures and platform/sound's
// sounds, and registers itself with platform/app's preloader.
//
// The asset libraries of the game by name, and lookups by asset path. A path is
// looked up in the library "default"; "name:path" looks it up in the library "name".
// Missing assets give none (and a diagnostic line); see AssetLibrary.h.
//
// Start-up: the manifest path of each library is registered in libraryPaths();
// loadLibrary (or openLibrary, then AssetLibrary::loadNext frame by frame, then
// registerLibrary) reads it; from then on getLibrary finds it.
//
// A relative manifest path is taken from the program's own folder, not from the
// working directory: the root "./" is the folder that holds the executable, so the
// game finds its assets however and from wherever it was started. An absolute path
// is read as it stands.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/AssetLibrary.h"

namespace platform {

class Assets {
public:
    static constexpr const char* DEFAULT_LIBRARY = "default";

    // Library name → manifest path.
    static std::map<std::string, std::string>& libraryPaths();
    // The file a manifest path names: relative paths from the executable's folder.
    static std::string resolveManifestPath(const std::string& path);

    // A registered library, or null.
    static std::shared_ptr<AssetLibrary> getLibrary(const std::string& name);
    static void registerLibrary(const std::string& name, std::shared_ptr<AssetLibrary> library);
    static void unloadLibrary(const std::string& name);

    // The manifest of the library registered in libraryPaths under name, not loaded
    // yet; null with the reason in error.
    static std::shared_ptr<AssetLibrary> openLibrary(const std::string& name, std::string* error = nullptr);
    // openLibrary, load, registerLibrary.
    static std::shared_ptr<AssetLibrary> loadLibrary(const std::string& name,
                                                     const AssetLibrary::Progress& progress = {},
                                                     std::string* error = nullptr);

    static bool exists(const std::string& id);
    // Why the file of a listed asset could not be read although it is there; see
    // AssetLibrary::unreadable.
    static std::optional<std::string> unreadable(const std::string& id);
    static std::optional<std::string> getText(const std::string& id);
    static std::shared_ptr<const std::vector<uint8_t>> getBytes(const std::string& id);
    // Null when missing or not a readable picture, with the reason in error when given.
    static std::shared_ptr<BitmapData> getBitmapData(const std::string& id, bool useCache = true,
                                                     std::string* error = nullptr);
    static std::shared_ptr<Sound> getSound(const std::string& id, bool useCache = true);
};

}  // namespace platform
