// One asset library: the assets that a manifest lists (format: docs/manifest-format.md),
// read into memory by load() and handed out by path. Pictures are decoded on first
// request; sounds are decoded by a background thread that starts once every file is
// read (so the game starts without waiting for them), and a sound asked for before
// its turn is decoded at once on the caller's thread. Both are cached, decoded once.
// A path the manifest does not
// list, or whose file could not be read, gives none from the getters, with a diagnostic
// line; unreadable() tells a file that is there but could not be read from one that is
// not there at all. A sound file that ends early is said so in a diagnostic line when
// it is read; what there is of it still plays.
//
// Manifest paths are checked before anything is read: relative, forward slashes, no
// "." or ".." part, so a manifest cannot make the game read outside its root. An
// entry that fails the check is left out, with a diagnostic line.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/sound/Sound.h"

namespace platform {

enum class AssetType { TEXT, BINARY, IMAGE, SOUND };

struct AssetEntry {
    std::string path;   // the asset's id, and its file relative to the root
    AssetType type = AssetType::BINARY;
    int64_t size = 0;   // bytes, as the manifest says (or the file's size when it says nothing)
};

class AssetLibrary {
    struct Key {};  // libraries come from a manifest

public:
    explicit AssetLibrary(Key);
    using Progress = std::function<void(int64_t loaded, int64_t total)>;

    // Reads and checks the manifest at manifestPath; the files are not read yet. The
    // root is the folder that holds the manifest's folder when that is named
    // "manifest" ("./manifest/default.json" → "./"), otherwise the manifest's folder.
    // Null with the reason in error when the manifest cannot be read or is not one.
    static std::shared_ptr<AssetLibrary> fromManifest(const std::string& manifestPath, std::string* error = nullptr);
    // The same from manifest text, with the root given.
    static std::shared_ptr<AssetLibrary> fromManifestText(const std::string& text, const std::string& rootPath,
                                                          std::string* error = nullptr);

    const std::string& name() const { return _name; }
    const std::string& rootPath() const { return _root; }
    const std::vector<AssetEntry>& entries() const { return _entries; }

    AssetLibrary(const AssetLibrary&) = delete;
    AssetLibrary& operator=(const AssetLibrary&) = delete;
    ~AssetLibrary();  // stops the sound decoding (after the sound being decoded)

    // Loading, one file per call so a preloader can draw between them: reads the next
    // file; false once every file has been read.
    bool loadNext();
    // Reads every remaining file, calling progress after each (and once at the start).
    void load(const Progress& progress = {});
    bool loaded() const { return _next >= _entries.size(); }
    int64_t bytesLoaded() const { return _bytesLoaded; }
    int64_t bytesTotal() const { return _bytesTotal; }

    bool exists(const std::string& path) const;
    // Why a listed asset's file, which is there, could not be read, in the system's
    // words ("Permission denied") or as what stands in its place ("a folder, not a
    // file"); none when it was read, is not listed or has no file at all.
    std::optional<std::string> unreadable(const std::string& path) const;
    std::optional<AssetType> typeOf(const std::string& path) const;
    std::optional<std::string> getText(const std::string& path) const;
    // The same bytes object for every call.
    std::shared_ptr<const std::vector<uint8_t>> getBytes(const std::string& path) const;
    // With the cache the same bitmap every time; without it a new one each call (and
    // the cache is left as it is). Null when missing or not a readable PNG, with the
    // reason in error when given.
    std::shared_ptr<BitmapData> getBitmapData(const std::string& path, bool useCache = true,
                                              std::string* error = nullptr);
    // Decoded once; without the cache a new Sound over the same samples. Null when
    // missing or not a readable Ogg Vorbis file; a file that cannot be decoded is said
    // so in one diagnostic line, at the first request. Waits for the background
    // decoding when it is decoding this sound right now.
    std::shared_ptr<Sound> getSound(const std::string& path, bool useCache = true);

    // Whether a manifest path may be read: see the top of this file.
    static bool isSafePath(const std::string& path);

private:
    struct PendingSound;  // a sound asset on its way through the background decoding
    struct Decoder;

    struct Item {
        AssetType type;
        std::shared_ptr<const std::vector<uint8_t>> bytes;  // null until read, or when unreadable
        std::shared_ptr<BitmapData> bitmap;
        std::shared_ptr<Sound> sound;
        std::shared_ptr<PendingSound> pending;  // until the game thread has taken the result
        std::string error;  // why the asset could not be read or decoded, naming the file
        std::string unreadable;  // the reason alone, when the file is there but could not be read
        bool imageFailed = false;  // decoding was tried and failed: not tried again
        bool soundFailed = false;
    };
    const Item* find(const std::string& path) const;  // writes the diagnostic when missing

    std::string _name;
    std::string _root;
    std::vector<AssetEntry> _entries;
    std::map<std::string, Item> _items;
    size_t _next = 0;
    int64_t _bytesLoaded = 0;
    int64_t _bytesTotal = 0;
    std::unique_ptr<Decoder> _decoder;
};

}  // namespace platform
