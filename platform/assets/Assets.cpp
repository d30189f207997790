// The registered asset libraries and lookups by id; see Assets.h.
#include "platform/assets/Assets.h"

#include <filesystem>
#include <stdexcept>

#include "platform/Log.h"
#include "platform/app/Preloader.h"
#include "platform/app/System.h"

namespace platform {

// Diagnostic lines are labelled "platform/Assets" (the platform and the class), not with this
// file's path in its folder: users' and the tests' filters match that label.
#define TRACE(message) ::platform::trace("platform/Assets", __LINE__, (message))

namespace {

std::map<std::string, std::shared_ptr<AssetLibrary>>& libraries() {
    static std::map<std::string, std::shared_ptr<AssetLibrary>> registered;
    return registered;
}

// "name:path" → (name, path); a plain path is in the default library.
std::pair<std::string, std::string> split(const std::string& id) {
    auto colon = id.find(':');
    if (colon == std::string::npos) return {Assets::DEFAULT_LIBRARY, id};
    return {id.substr(0, colon), id.substr(colon + 1)};
}

// The library an id names and the path inside it; null library (after a diagnostic
// line) when there is none.
std::pair<AssetLibrary*, std::string> resolve(const std::string& id) {
    auto [name, path] = split(id);
    auto it = libraries().find(name);
    if (it == libraries().end()) {
        TRACE("There is no asset library \"" + name + "\" for \"" + id + "\"");
        return {nullptr, path};
    }
    return {it->second.get(), path};
}

// The application's preloader loads named libraries through this layer: each is
// read from the manifest registered in libraryPaths, then registered itself.
const bool g_loaderInstalled = [] {
    LibraryPreloader::setLibraryLoader([](const std::string& name, const LibraryPreloader::Progress& progress) {
        std::string error;
        if (!Assets::loadLibrary(name, progress, &error)) throw std::runtime_error(error);
    });
    return true;
}();

}  // namespace

std::map<std::string, std::string>& Assets::libraryPaths() {
    static std::map<std::string, std::string> paths;
    return paths;
}

std::string Assets::resolveManifestPath(const std::string& path) {
    std::filesystem::path file(path);
    if (file.is_absolute()) return path;
    return (std::filesystem::path(System::executableFolder()) / file).lexically_normal().string();
}

std::shared_ptr<AssetLibrary> Assets::getLibrary(const std::string& name) {
    auto it = libraries().find(name);
    return it == libraries().end() ? nullptr : it->second;
}

void Assets::registerLibrary(const std::string& name, std::shared_ptr<AssetLibrary> library) {
    if (library)
        libraries()[name] = std::move(library);
    else
        libraries().erase(name);
}

void Assets::unloadLibrary(const std::string& name) { libraries().erase(name); }

std::shared_ptr<AssetLibrary> Assets::openLibrary(const std::string& name, std::string* error) {
    auto it = libraryPaths().find(name);
    if (it == libraryPaths().end()) {
        if (error) *error = "No manifest is registered for the asset library \"" + name + "\"";
        return nullptr;
    }
    return AssetLibrary::fromManifest(resolveManifestPath(it->second), error);
}

std::shared_ptr<AssetLibrary> Assets::loadLibrary(const std::string& name, const AssetLibrary::Progress& progress,
                                                  std::string* error) {
    auto library = openLibrary(name, error);
    if (!library) return nullptr;
    library->load(progress);
    registerLibrary(name, library);
    return library;
}

bool Assets::exists(const std::string& id) {
    auto [name, path] = split(id);
    auto library = getLibrary(name);
    return library && library->exists(path);
}

std::optional<std::string> Assets::unreadable(const std::string& id) {
    auto [name, path] = split(id);
    auto library = getLibrary(name);
    return library ? library->unreadable(path) : std::nullopt;
}

std::optional<std::string> Assets::getText(const std::string& id) {
    auto [library, path] = resolve(id);
    return library ? library->getText(path) : std::nullopt;
}

std::shared_ptr<const std::vector<uint8_t>> Assets::getBytes(const std::string& id) {
    auto [library, path] = resolve(id);
    return library ? library->getBytes(path) : nullptr;
}

std::shared_ptr<BitmapData> Assets::getBitmapData(const std::string& id, bool useCache, std::string* error) {
    auto [library, path] = resolve(id);
    if (!library && error) *error = "no asset library for it";
    return library ? library->getBitmapData(path, useCache, error) : nullptr;
}

std::shared_ptr<Sound> Assets::getSound(const std::string& id, bool useCache) {
    auto [library, path] = resolve(id);
    return library ? library->getSound(path, useCache) : nullptr;
}

}  // namespace platform
