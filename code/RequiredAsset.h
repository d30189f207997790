// Lookups of assets that a screen cannot do without. The platform gives none for a
// missing asset; these throw instead, with an error that names the path and the cause,
// so a missing, unreadable or damaged file ends the game with a clear message rather
// than a crash.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"

// There is no such file (or the manifest does not list it).
class MissingAsset : public std::runtime_error {
public:
    explicit MissingAsset(const std::string& path) : std::runtime_error("Missing asset \"" + path + "\"") {}
};

// The file is there but the system would not let it be read: the reason in its words
// ("Permission denied"), or what stands in the file's place ("a folder, not a file").
class UnreadableAsset : public std::runtime_error {
public:
    UnreadableAsset(const std::string& path, const std::string& reason)
        : std::runtime_error("Unreadable asset \"" + path + "\": " + reason) {}
};

// The file is there but its reader refused it; the text names the path and the reader's reason.
class DamagedAsset : public std::runtime_error {
public:
    DamagedAsset(const std::string& path, const std::string& reason)
        : std::runtime_error("Damaged asset \"" + path + "\": " + reason) {}
};

// Memory ran out while the file was read: the file may well be sound.
class AssetOutOfMemory : public std::runtime_error {
public:
    explicit AssetOutOfMemory(const std::string& path)
        : std::runtime_error("Out of memory while reading asset \"" + path + "\"") {}
};

// Runs read, which builds something from the asset at path; an error of the reader
// (whatever its kind, with or without a text of its own) becomes a DamagedAsset,
// except running out of memory, which is no fault of the file.
template <typename Read>
auto readAsset(const std::string& path, Read&& read) -> decltype(read()) {
    try {
        return read();
    } catch (const MissingAsset&) {
        throw;
    } catch (const UnreadableAsset&) {
        throw;
    } catch (const DamagedAsset&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw AssetOutOfMemory(path);
    } catch (const std::exception& e) {
        const std::string reason = e.what();
        throw DamagedAsset(path, reason.empty() ? "the file cannot be read" : reason);
    }
}

std::string requireText(const std::string& path);
std::shared_ptr<const std::vector<uint8_t>> requireBytes(const std::string& path);
// From the asset cache, so every caller gets the same picture.
std::shared_ptr<platform::BitmapData> requireBitmapData(const std::string& path);
