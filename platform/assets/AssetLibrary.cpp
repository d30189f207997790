// Manifest reading, loading and the per-library caches; see AssetLibrary.h.
#include "platform/assets/AssetLibrary.h"

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/Log.h"
#include "platform/assets/Png.h"
#include "platform/sound/OggPages.h"

namespace platform {

// Diagnostic lines are labelled "platform/AssetLibrary" (the platform and the class), not with this
// file's path in its folder: users' and the tests' filters match that label.
#define TRACE(message) ::platform::trace("platform/AssetLibrary", __LINE__, (message))

namespace {

// No asset file is allowed to be larger; a bigger one is left unread.
constexpr int64_t MAX_ASSET_BYTES = int64_t(256) * 1024 * 1024;

std::optional<AssetType> parseType(const std::string& text) {
    // Case-sensitive: "text" is unknown, and the manifest reader then falls back to BINARY.
    if (text == "TEXT") return AssetType::TEXT;
    if (text == "BINARY") return AssetType::BINARY;
    if (text == "IMAGE") return AssetType::IMAGE;
    if (text == "SOUND") return AssetType::SOUND;
    return std::nullopt;
}

// Why a file could not be read: there is none, or it is there and the system refused
// it (reason in the system's words, or what stands in the file's place).
struct FileProblem {
    // Separates an absent file from a refused one: loadNext records unreadable() only for the
    // latter.
    bool missing = false;
    std::string reason;
};

// For diagnostic lines: the reason with the file it concerns.
std::string describe(const FileProblem& problem, const std::string& file) {
    return problem.missing ? "no file " + file : file + ": " + problem.reason;
}

std::string systemText(int code) { return std::generic_category().message(code); }

// On success out holds exactly the file's size in bytes. The not_found test comes before the ec
// test, so a missing file is reported as missing whatever ec says.
std::optional<FileProblem> readFile(const std::string& file, std::vector<uint8_t>& out) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) return FileProblem{true, {}};
    if (ec) return FileProblem{false, ec.message()};
    if (status.type() == fs::file_type::directory) return FileProblem{false, "a folder, not a file"};
    if (status.type() != fs::file_type::regular) return FileProblem{false, "not a plain file"};
    const auto size = fs::file_size(file, ec);
    if (ec) return FileProblem{false, ec.message()};
    if (size > uint64_t(MAX_ASSET_BYTES))
        return FileProblem{false,
                           "larger than the " + std::to_string(MAX_ASSET_BYTES >> 20) + " MiB an asset may have"};
    // stdio rather than a stream: its errno says why a file cannot be opened.
    errno = 0;
    // The deleter closes the file on every return path below.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!in) return FileProblem{false, errno ? systemText(errno) : "it cannot be opened"};
    out.resize(size_t(size));
    errno = 0;
    if (std::fread(out.data(), 1, out.size(), in.get()) != out.size()) {
        if (std::ferror(in.get())) return FileProblem{false, errno ? systemText(errno) : "read error"};
        // A short read without a stream error means the file shrank after file_size measured it.
        return FileProblem{false, "it became shorter while it was read"};
    }
    return std::nullopt;
}

std::string withSlash(std::string root) {
    // An empty root becomes "./" and "assets" becomes "assets/", so root + path always forms a
    // file name.
    if (root.empty()) return "./";
    if (root.back() != '/') root.push_back('/');
    return root;
}

}  // namespace

// Shared by the game thread and the decoding thread, under Decoder::lock.
struct AssetLibrary::PendingSound {
    // States only move forward, WAITING then DECODING then DONE. Every change is made under the
    // decoder's lock.
    enum class State { WAITING, DECODING, DONE };
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    State state = State::WAITING;
    std::shared_ptr<Sound> sound;  // null after DONE when decoding failed
    std::string error;
};

// One thread that decodes the waiting sounds in manifest order and then ends.
struct AssetLibrary::Decoder {
    std::mutex lock;
    std::condition_variable done;  // a sound became DONE
    std::vector<std::shared_ptr<PendingSound>> sounds;
    bool stop = false;
    std::thread worker;

    // Decodes p unless another thread has taken it; the lock is held on entry and exit.
    void decode(PendingSound& p, std::unique_lock<std::mutex>& held) {
        // Marking DECODING before unlocking tells the other thread not to take this sound too.
        // Decoding runs unlocked so the game thread can check other sounds meanwhile.
        p.state = PendingSound::State::DECODING;
        held.unlock();
        std::string error;
        auto sound = Sound::fromOgg(*p.bytes, &error);
        held.lock();
        p.sound = std::move(sound);
        p.error = std::move(error);
        p.bytes.reset();
        p.state = PendingSound::State::DONE;
        // Wakes getSound callers waiting for any sound; each rechecks its own state.
        done.notify_all();
    }

    // The lock is held across the loop except while decoding. stop is checked between sounds, so
    // the destructor waits for at most one decode in progress.
    void run() {
        std::unique_lock held(lock);
        for (auto& p : sounds) {
            if (stop) return;
            if (p->state == PendingSound::State::WAITING) decode(*p, held);
        }
    }

    ~Decoder() {
        {
            std::lock_guard guard(lock);
            // stop is set under the lock so run sees it at its next check before join waits.
            stop = true;
        }
        if (worker.joinable()) worker.join();
    }
};

AssetLibrary::AssetLibrary(Key) : _decoder(std::make_unique<Decoder>()) {}
AssetLibrary::~AssetLibrary() = default;

bool AssetLibrary::isSafePath(const std::string& path) {
    // Refuses absolute paths, a trailing '/', '\\', ':', NUL and empty, "." or ".." components:
    // "img//a.png" and "a/../b" are refused, "img/a.png" passes.
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    for (char c : path)
        if (c == '\\' || c == ':' || c == '\0') return false;  // no Windows separators or drives
    size_t at = 0;
    while (at <= path.size()) {
        size_t slash = path.find('/', at);
        if (slash == std::string::npos) slash = path.size();
        std::string_view part(path.data() + at, slash - at);
        if (part.empty() || part == "." || part == "..") return false;
        // After the last component at becomes size + 1, which ends the loop.
        at = slash + 1;
    }
    return true;
}

std::shared_ptr<AssetLibrary> AssetLibrary::fromManifest(const std::string& manifestPath, std::string* error) {
    std::vector<uint8_t> bytes;
    if (auto problem = readFile(manifestPath, bytes)) {
        if (error) *error = "Cannot read the asset manifest: " + describe(*problem, manifestPath);
        return nullptr;
    }
    std::filesystem::path folder = std::filesystem::path(manifestPath).parent_path();
    // The root is the manifest's folder, or its parent when that folder is named "manifest":
    // "game/manifest/data.json" gives root "game/".
    std::filesystem::path root = folder.filename() == "manifest" ? folder.parent_path() : folder;
    return fromManifestText(std::string(bytes.begin(), bytes.end()), withSlash(root.string()), error);
}

std::shared_ptr<AssetLibrary> AssetLibrary::fromManifestText(const std::string& text, const std::string& rootPath,
                                                             std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AssetLibrary> {
        if (error) *error = "Invalid asset manifest: " + why;
        return nullptr;
    };
    // Parsing without exceptions yields a discarded value for invalid JSON instead of throwing.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail("not JSON");
    if (!doc.is_object()) return fail("not a JSON object");
    auto lib = std::make_shared<AssetLibrary>(Key{});
    lib->_root = withSlash(rootPath);
    if (auto it = doc.find("name"); it != doc.end()) {
        // "name" is optional, but present and not a string it fails the whole manifest.
        if (!it->is_string()) return fail("\"name\" is not a string");
        lib->_name = it->get<std::string>();
    }
    auto assets = doc.find("assets");
    if (assets == doc.end() || !assets->is_array()) return fail("no \"assets\" list");

    size_t index = 0;
    // A bad entry is skipped with a diagnostic line, not fatal. index counts every entry, skipped
    // ones included, so "asset 3" is the fourth in the list.
    for (const auto& entry : *assets) {
        const std::string where = "asset " + std::to_string(index++);
        if (!entry.is_object()) {
            TRACE("Asset manifest: " + where + " is not an object; left out");
            continue;
        }
        auto path = entry.find("path");
        auto type = entry.find("type");
        if (path == entry.end() || !path->is_string()) {
            TRACE("Asset manifest: " + where + " has no \"path\"; left out");
            continue;
        }
        AssetEntry e;
        e.path = path->get<std::string>();
        if (!isSafePath(e.path)) {
            TRACE("Asset manifest: path \"" + e.path + "\" is not a plain relative path; left out");
            continue;
        }
        std::optional<AssetType> t;
        if (type != entry.end() && type->is_string()) t = parseType(type->get<std::string>());
        if (!t) {
            TRACE("Asset manifest: \"" + e.path + "\" has no known \"type\"; read as BINARY");
            t = AssetType::BINARY;
        }
        e.type = *t;
        // A non-negative integer "size" in the manifest wins. Otherwise the size on disk is used,
        // or 0 when it cannot be had. These sizes make up the progress total.
        if (auto size = entry.find("size"); size != entry.end() && size->is_number_integer() &&
                                            size->get<int64_t>() >= 0) {
            e.size = size->get<int64_t>();
        } else {
            std::error_code ec;
            auto s = std::filesystem::file_size(lib->_root + e.path, ec);
            e.size = ec ? 0 : int64_t(s);
        }
        // The first listing of a path counts; later ones add nothing to the entries or to
        // _bytesTotal.
        if (lib->_items.count(e.path)) {
            TRACE("Asset manifest: \"" + e.path + "\" is listed twice; the first entry counts");
            continue;
        }
        // The error reads "not loaded yet" until loadNext reaches this entry.
        lib->_items.emplace(e.path, Item{e.type, nullptr, nullptr, nullptr, nullptr, "not loaded yet", {}});
        lib->_bytesTotal += e.size;
        lib->_entries.push_back(std::move(e));
    }
    return lib;
}

// Reads one entry per call in manifest order and returns whether more remain.
bool AssetLibrary::loadNext() {
    if (loaded()) return false;
    const AssetEntry& e = _entries[_next++];
    Item& item = _items.at(e.path);
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    const std::string file = _root + e.path;
    if (auto problem = readFile(file, *bytes)) {
        item.error = describe(*problem, file);
        if (!problem->missing) item.unreadable = problem->reason;
        TRACE("Asset \"" + e.path + "\" cannot be read: " + item.error);
    } else {
        item.bytes = bytes;
        item.error.clear();
        if (e.type == AssetType::SOUND) {
            if (auto cut = oggEndsEarly(*bytes)) TRACE("Sound asset \"" + e.path + "\" ends early: " + *cut);
            item.pending = std::make_shared<PendingSound>();
            item.pending->bytes = bytes;
            // Pushed without the lock, because the worker starts only after the last entry is read
            // and the list is not touched afterwards.
            _decoder->sounds.push_back(item.pending);  // the worker does not run yet
        }
    }
    // The manifest size is added even when the read fails, so progress still reaches the total.
    _bytesLoaded += e.size;
    // The worker can start only on the call that reads the last entry: afterwards loaded() is true
    // and loadNext returns at once.
    if (loaded() && !_decoder->sounds.empty())
        _decoder->worker = std::thread([decoder = _decoder.get()] { decoder->run(); });
    return !loaded();
}

void AssetLibrary::load(const Progress& progress) {
    // Reports once before and once after each entry: three entries give four calls, an already
    // loaded library gives one.
    if (progress) progress(_bytesLoaded, _bytesTotal);
    while (!loaded()) {
        loadNext();
        if (progress) progress(_bytesLoaded, _bytesTotal);
    }
}

bool AssetLibrary::exists(const std::string& path) const {
    auto it = _items.find(path);
    // False for a listed asset whose file could not be read or has not been reached yet.
    return it != _items.end() && it->second.bytes;
}

std::optional<std::string> AssetLibrary::unreadable(const std::string& path) const {
    auto it = _items.find(path);
    // Only a file that exists but was refused gives a reason; a missing one gives none.
    if (it == _items.end() || it->second.unreadable.empty()) return std::nullopt;
    return it->second.unreadable;
}

std::optional<AssetType> AssetLibrary::typeOf(const std::string& path) const {
    auto it = _items.find(path);
    if (it == _items.end()) return std::nullopt;
    return it->second.type;
}

const AssetLibrary::Item* AssetLibrary::find(const std::string& path) const {
    auto it = _items.find(path);
    if (it == _items.end()) {
        TRACE("There is no asset \"" + path + "\"");
        return nullptr;
    }
    if (!it->second.bytes) {
        TRACE("Asset \"" + path + "\" is not available: " + it->second.error);
        return nullptr;
    }
    return &it->second;
}

std::optional<std::string> AssetLibrary::getText(const std::string& path) const {
    const Item* item = find(path);
    if (!item) return std::nullopt;
    return std::string(item->bytes->begin(), item->bytes->end());
}

std::shared_ptr<const std::vector<uint8_t>> AssetLibrary::getBytes(const std::string& path) const {
    const Item* item = find(path);
    return item ? item->bytes : nullptr;
}

// With useCache, a decoded bitmap is kept and a failure is remembered with its reason, so later
// calls neither decode again nor retry. Without it, each call decodes afresh and records nothing.
std::shared_ptr<BitmapData> AssetLibrary::getBitmapData(const std::string& path, bool useCache, std::string* error) {
    const Item* found = find(path);
    if (!found) {
        // The reason is the item's own error, or "not in the manifest" when the path is not
        // listed.
        if (error) *error = _items.count(path) ? _items.at(path).error : "not in the manifest";
        return nullptr;
    }
    Item& item = _items.at(path);
    if (useCache && item.bitmap) return item.bitmap;
    if (useCache && item.imageFailed) {
        TRACE("Image asset \"" + path + "\" cannot be decoded: " + item.error);
        if (error) *error = item.error;
        return nullptr;
    }
    std::string why;
    auto bitmap = decodePng(*item.bytes, &why);
    if (!bitmap) {
        if (why.empty()) why = "not a readable PNG picture";
        if (useCache) {
            item.imageFailed = true;
            item.error = why;
        }
        TRACE("Image asset \"" + path + "\" cannot be decoded: " + why);
        if (error) *error = why;
        return nullptr;
    }
    if (useCache) item.bitmap = bitmap;
    return bitmap;
}

std::shared_ptr<Sound> AssetLibrary::getSound(const std::string& path, bool useCache) {
    const Item* found = find(path);
    if (!found) return nullptr;
    Item& item = _items.at(path);
    const bool triedBefore = item.soundFailed;
    // If the worker has not reached this sound, the game thread decodes it itself. If the worker
    // is decoding it, the wait blocks until it is DONE.
    if (item.pending) {
        std::unique_lock held(_decoder->lock);
        PendingSound& p = *item.pending;
        if (p.state == PendingSound::State::WAITING) _decoder->decode(p, held);
        _decoder->done.wait(held, [&p] { return p.state == PendingSound::State::DONE; });
        item.sound = p.sound;
        if (!item.sound) {
            item.soundFailed = true;
            item.error = p.error;
        }
        held.unlock();
        // Released after unlocking: the decoder's list still holds its own reference to the
        // record.
        item.pending.reset();
    }
    // A sound listed under another type has no pending record; it is decoded here once, and a
    // failure is remembered.
    if (!item.sound && !item.soundFailed) {
        // Listed as another type: decode it on first request.
        std::string why;
        item.sound = Sound::fromOgg(*item.bytes, &why);
        if (!item.sound) {
            item.soundFailed = true;
            item.error = why;
        }
    }
    if (!item.sound) {
        // Said once: the game asks again each time it would play the sound.
        if (!triedBefore) TRACE("Sound asset \"" + path + "\" cannot be decoded: " + item.error);
        return nullptr;
    }
    // Without the cache the caller gets a new Sound built from the cached one's data, so the
    // shared instance is left to other users.
    return useCache ? item.sound : std::make_shared<Sound>(item.sound->data());
}

}  // namespace platform
