// Asset libraries from a manifest in a temporary folder: loading with progress, the
// getters and their caches, missing assets, and manifests that must not be trusted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/Native.h"
#include "platform/app/System.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Png.h"
#include "tests/support/Codecs.h"
#include "tests/support/Sounds.h"
#include "tests/support/TestFolder.h"
#include "tests/support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
using platform::AssetLibrary;
using platform::Assets;
using platform::AssetType;

// Missing parent folders are created first, and the bytes are written in binary mode so nothing is
// translated.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The byte-vector form copies the bytes into a string for the writer above.
void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    writeFile(path, std::string(bytes.begin(), bytes.end()));
}

// "platform/Assets:12: text\n" or "platform/AssetLibrary:12: text\n", one line.
bool isDiagnosticLine(const std::string& out) {
    // The name before the first colon must be one of the two sources, followed by at least one
    // digit, then ": " and a non-empty message (size > digits + 3). The text must end in its only
    // newline, so two diagnostics in one capture fail.
    size_t colon = out.find(':');
    if (colon == std::string::npos) return false;
    std::string file = out.substr(0, colon);
    if (file != "platform/Assets" && file != "platform/AssetLibrary") return false;
    size_t digits = colon + 1;
    while (digits < out.size() && std::isdigit(static_cast<unsigned char>(out[digits]))) ++digits;
    return digits > colon + 1 && out.compare(digits, 2, ": ") == 0 && out.size() > digits + 3 &&
           out.back() == '\n' && std::count(out.begin(), out.end(), '\n') == 1;
}

// Each test gets a fresh temporary game folder holding a fixed set of assets, and the shared
// Assets registry is emptied after each test.
class AssetsTest : public ::testing::Test {
protected:
    // Codecs are installed once for the whole suite, before any test writes or reads a picture or
    // a sound.
    static void SetUpTestSuite() {
        support::installCodecs();
    }

    void SetUp() override {
        // _top holds the game root and, beside it, secret.txt, a file outside the root that the
        // path tests aim at.
        _top = support::testFolder("qx_assets_");
        _root = _top / "game";
        fs::create_directories(_root);
        writeFile(_root / "assets/levels/level1.json", std::string(R"({"width": 3})"));
        // The explicit length of 4 keeps the embedded zero byte, which the literal alone would end
        // at.
        writeFile(_root / "assets/sprites/coin.aseprite", std::string("\x01\x02\x00\x03", 4));
        platform::BitmapData picture(2, 2, true, 0x80FF8000);
        fs::create_directories(_root / "assets/textures");
        ASSERT_TRUE(platform::savePng((_root / "assets/textures/bricks.png").string(), picture));
        // 2205 samples at 22050 per second is a tenth of a second, which the getters test reads
        // back as a length of 100.
        writeFile(_root / "assets/sound/coin.ogg",
                  support::encodeVorbis(support::sineTone(1, 22050, 2205), 1, 22050));
        // These files have names that promise a picture and a sound, but their bytes are neither,
        // so only decoding fails.
        writeFile(_root / "assets/broken.png", std::string("not a picture"));
        writeFile(_root / "assets/broken.ogg", std::string("not a sound"));
        writeFile(_top / "secret.txt", std::string("outside the root"));
    }
    void TearDown() override {
        // Both library names the tests use are unloaded and the registered paths cleared, since
        // Assets is shared between tests; only then is the folder deleted.
        Assets::unloadLibrary(Assets::DEFAULT_LIBRARY);
        Assets::unloadLibrary("extra");
        Assets::libraryPaths().clear();
        fs::remove_all(_top);
    }

    // It always writes manifest/default.json under the root, replacing any earlier manifest, and
    // returns that path.
    std::string writeManifest(const std::string& text) {
        writeFile(_root / "manifest/default.json", text);
        return (_root / "manifest/default.json").string();
    }

    // A library from a manifest written with text, loaded, and the diagnostic lines
    // that reading the manifest and loading wrote; lib is null when the manifest was
    // refused.
    struct Loaded {
        std::shared_ptr<AssetLibrary> lib;
        std::string log;
    };
    // Standard output is captured around both parsing and loading. A refused manifest skips load,
    // so the log then holds only what parsing wrote.
    Loaded loadQuietly(const std::string& manifestText) {
        testing::internal::CaptureStdout();
        Loaded loaded{AssetLibrary::fromManifest(writeManifest(manifestText)), {}};
        if (loaded.lib) loaded.lib->load();
        loaded.log = testing::internal::GetCapturedStdout();
        return loaded;
    }

    std::string standardManifest() { return writeManifest(STANDARD_MANIFEST); }
    // It lists seven entries. Entry 0 carries its own size, entry 3 an extra field, and the last
    // names a file that is not on disk. The two broken files are listed like the good ones.
    static constexpr const char* STANDARD_MANIFEST = R"({
          "name": "default",
          "assets": [
            {"path": "assets/levels/level1.json", "type": "TEXT", "size": 12},
            {"path": "assets/sprites/coin.aseprite", "type": "BINARY"},
            {"path": "assets/textures/bricks.png", "type": "IMAGE"},
            {"path": "assets/sound/coin.ogg", "type": "SOUND", "extra": [1, 2]},
            {"path": "assets/broken.png", "type": "IMAGE"},
            {"path": "assets/broken.ogg", "type": "SOUND"},
            {"path": "assets/not/on/disk.txt", "type": "TEXT", "size": 5}
          ]})";

    fs::path _top, _root;
};

TEST_F(AssetsTest, LoadsEveryListedFileWithProgress) {
    testing::internal::CaptureStdout();
    std::string error;
    auto lib = AssetLibrary::fromManifest(standardManifest(), &error);
    ASSERT_TRUE(lib) << error;
    EXPECT_EQ("default", lib->name());
    EXPECT_EQ(7u, lib->entries().size());
    EXPECT_EQ(AssetType::SOUND, lib->entries()[3].type);
    EXPECT_EQ(12, lib->entries()[0].size) << "the manifest's size";
    EXPECT_EQ(4, lib->entries()[1].size) << "the file's size when the manifest gives none";

    std::vector<std::pair<int64_t, int64_t>> steps;
    // Progress is reported once before any file and once after each. The loaded count never
    // decreases and ends at bytesTotal() even with one file missing, while the total stays the
    // same throughout.
    lib->load([&](int64_t loaded, int64_t total) { steps.emplace_back(loaded, total); });
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(8u, steps.size()) << "once at the start and once per file";
    EXPECT_EQ(0, steps.front().first);
    EXPECT_EQ(lib->bytesTotal(), steps.back().first);
    for (size_t i = 1; i < steps.size(); ++i) {
        EXPECT_GE(steps[i].first, steps[i - 1].first) << "step " << i;
        EXPECT_EQ(lib->bytesTotal(), steps[i].second) << "step " << i;
    }
    EXPECT_TRUE(lib->loaded());
    // The missing file is named in the load output instead of making the load fail.
    EXPECT_NE(std::string::npos, out.find("assets/not/on/disk.txt")) << out;
}

TEST_F(AssetsTest, SoundsDecodeInTheBackgroundOrWhenAskedFor) {
    // Eight copies of one encoded tone are written, and each is expected to decode to a length of
    // 1000.
    const auto ogg = support::encodeVorbis(support::sineTone(2, 44100, 44100), 2, 44100);
    std::string list;
    for (int i = 0; i < 8; ++i) {
        writeFile(_root / ("assets/sound/s" + std::to_string(i) + ".ogg"), ogg);
        list += R"({"path": "assets/sound/s)" + std::to_string(i) + R"(.ogg", "type": "SOUND"},)";
    }
    // The broken sound closes the list; it is parsed like the others and fails only when asked
    // for.
    const std::string manifest = writeManifest(R"({"assets": [)" + list +
                                               R"({"path": "assets/broken.ogg", "type": "SOUND"}]})");
    {
        // Asked for at once, in reverse: the last ones are decoded on this thread, the
        // others waited for or taken from the background.
        auto lib = AssetLibrary::fromManifest(manifest);
        ASSERT_TRUE(lib);
        lib->load();
        for (int i = 7; i >= 0; --i) {
            const std::string path = "assets/sound/s" + std::to_string(i) + ".ogg";
            auto sound = lib->getSound(path);
            ASSERT_TRUE(sound) << path;
            // Whichever thread decoded it, each sound has the full length, and asking again
            // returns the same object.
            EXPECT_NEAR(1000.0, sound->length(), 1e-9) << path;
            EXPECT_EQ(sound, lib->getSound(path)) << path;
        }
        testing::internal::CaptureStdout();
        // The broken sound gives null and names itself in the output only when it is requested.
        EXPECT_FALSE(lib->getSound("assets/broken.ogg"));
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, out.find("assets/broken.ogg")) << "reported when asked for: " << out;
    }
    for (int round = 0; round < 3; ++round) {
        // Let go while the decoding runs: the library waits for it and frees everything.
        auto lib = AssetLibrary::fromManifest(manifest);
        ASSERT_TRUE(lib);
        // lib goes out of scope right after load, while background decoding may still run; three
        // rounds repeat that release.
        lib->load();
    }
}

TEST_F(AssetsTest, GettersAndTheirCaches) {
    // Registering a path only says where the library lives; getLibrary stays empty until
    // loadLibrary has read and loaded it.
    Assets::libraryPaths()[Assets::DEFAULT_LIBRARY] = standardManifest();
    EXPECT_FALSE(Assets::getLibrary(Assets::DEFAULT_LIBRARY)) << "not before it is loaded";
    testing::internal::CaptureStdout();
    std::string error;
    auto lib = Assets::loadLibrary(Assets::DEFAULT_LIBRARY, {}, &error);
    // The load output, which names the missing file, is captured and discarded.
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(lib) << error;
    EXPECT_EQ(lib, Assets::getLibrary(Assets::DEFAULT_LIBRARY));

    // An id without a library prefix goes to the default library, as the "default:" form further
    // down confirms.
    EXPECT_EQ(std::optional<std::string>(R"({"width": 3})"), Assets::getText("assets/levels/level1.json"));
    auto bytes = Assets::getBytes("assets/sprites/coin.aseprite");
    ASSERT_TRUE(bytes);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 0, 3}), *bytes);
    // Bytes are cached, so the same shared object comes back on each request.
    EXPECT_EQ(bytes, Assets::getBytes("assets/sprites/coin.aseprite")) << "the same bytes object";

    auto cached = Assets::getBitmapData("assets/textures/bricks.png");
    ASSERT_TRUE(cached);
    EXPECT_EQ(0x80FF8000u, cached->getPixel32(1, 1));
    // The second argument chooses the cache. true, or no argument, returns the one cached object.
    // false builds a new object on every call and leaves the cached one in place.
    EXPECT_EQ(cached, Assets::getBitmapData("assets/textures/bricks.png", true)) << "cache: same object";
    auto fresh = Assets::getBitmapData("assets/textures/bricks.png", false);
    ASSERT_TRUE(fresh);
    EXPECT_NE(cached, fresh) << "no cache: a new object";
    EXPECT_NE(fresh, Assets::getBitmapData("assets/textures/bricks.png", false));
    EXPECT_EQ(cached, Assets::getBitmapData("assets/textures/bricks.png")) << "the cache is left alone";
    EXPECT_EQ(0x80FF8000u, fresh->getPixel32(0, 0));

    auto sound = Assets::getSound("assets/sound/coin.ogg");
    ASSERT_TRUE(sound);
    EXPECT_NEAR(100.0, sound->length(), 1e-9);
    EXPECT_EQ(sound, Assets::getSound("assets/sound/coin.ogg"));
    auto other = Assets::getSound("assets/sound/coin.ogg", false);
    ASSERT_TRUE(other);
    EXPECT_NE(sound, other);
    // An uncached sound is a new object over the same decoded samples, so asking again does not
    // decode again.
    EXPECT_EQ(sound->data(), other->data()) << "decoded once: the samples are shared";

    EXPECT_EQ(std::optional<std::string>(R"({"width": 3})"), Assets::getText("default:assets/levels/level1.json"));
    // exists is true only for a listed file that was read; the listed file missing from disk does
    // not exist.
    EXPECT_TRUE(Assets::exists("assets/sound/coin.ogg"));
    EXPECT_FALSE(Assets::exists("assets/not/on/disk.txt"));
}

TEST_F(AssetsTest, MissingAssetsGiveNoneAndADiagnosticLine) {
    auto lib = loadQuietly(STANDARD_MANIFEST).lib;
    ASSERT_TRUE(lib);
    Assets::registerLibrary(Assets::DEFAULT_LIBRARY, lib);

    struct Case {
        const char* name;
        std::string id;
        std::function<bool(const std::string&)> gives;  // true when something was given
    };
    // Each getter is wrapped as "gave something" so that one table can drive all four kinds of
    // asset.
    auto text = [](const std::string& id) { return Assets::getText(id).has_value(); };
    auto bytes = [](const std::string& id) { return Assets::getBytes(id) != nullptr; };
    auto image = [](const std::string& id) { return Assets::getBitmapData(id) != nullptr; };
    auto sound = [](const std::string& id) { return Assets::getSound(id) != nullptr; };
    const Case cases[] = {
        {"text not listed", "assets/levels/level9.json", text},
        {"bytes not listed", "assets/sprites/ghost.aseprite", bytes},
        {"image not listed", "assets/textures/none.png", image},
        {"sound not listed", "assets/sound/none.ogg", sound},
        {"listed but not on disk", "assets/not/on/disk.txt", text},
        {"image that is no PNG", "assets/broken.png", image},
        {"image that is no PNG, uncached", "assets/broken.png",
         [](const std::string& id) { return Assets::getBitmapData(id, false) != nullptr; }},
        {"sound that is no Ogg", "assets/broken.ogg", sound},
        {"a text asked for as a sound", "assets/levels/level1.json", sound},
        {"unknown library", "nolib:assets/levels/level1.json", text},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        bool gave = c.gives(c.id);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(gave) << c.name;
        // One line "file:line: message" that names the asset.
        EXPECT_TRUE(isDiagnosticLine(out)) << c.name << ": " << out;
        // The library prefix is cut before searching, so "nolib:..." is looked for as its bare
        // path. For ids without ':', find gives npos, and npos + 1 wraps to 0, which keeps the
        // whole id.
        EXPECT_NE(std::string::npos, out.find(c.id.substr(c.id.find(':') + 1))) << c.name << ": " << out;
    }
}

TEST_F(AssetsTest, AFileThatIsThereButCannotBeReadSaysWhyInsteadOfMissing) {
    // A folder is created where a listed file should be.
    fs::create_directories(_root / "assets/levels/folder.json");
    fs::create_symlink("loop.txt", _root / "assets/loop.txt");  // a link to itself
    const auto [lib, out] = loadQuietly(R"({"assets": [
        {"path": "assets/levels/folder.json", "type": "TEXT"},
        {"path": "assets/loop.txt", "type": "TEXT"},
        {"path": "assets/not/on/disk.txt", "type": "TEXT"},
        {"path": "assets/levels/level1.json", "type": "TEXT"}]})");
    ASSERT_TRUE(lib);
    Assets::registerLibrary(Assets::DEFAULT_LIBRARY, lib);

    struct Case {
        const char* name;
        std::string path;
        std::optional<std::string> unreadable;  // none: missing, or read
        std::string logged;                     // at load, after "Asset \"<path>\" cannot be read: "
    };
    // The expected lines join rootPath() directly to the asset path, so the root is expected to
    // end with a separator.
    const std::string root = lib->rootPath();
    const Case cases[] = {
        {"a folder in place of the file", "assets/levels/folder.json", "a folder, not a file",
         root + "assets/levels/folder.json: a folder, not a file"},
        {"a link that leads nowhere but to itself", "assets/loop.txt", "Too many levels of symbolic links",
         root + "assets/loop.txt: Too many levels of symbolic links"},
        {"no such file: missing", "assets/not/on/disk.txt", std::nullopt, "no file " + root + "assets/not/on/disk.txt"},
        {"read", "assets/levels/level1.json", std::nullopt, ""},
        {"not listed", "assets/levels/level9.json", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        // The registry and the library itself must give the same answer.
        EXPECT_EQ(c.unreadable, Assets::unreadable(c.path)) << c.name;
        EXPECT_EQ(c.unreadable, lib->unreadable(c.path)) << c.name;
        const std::string line = "Asset \"" + c.path + "\" cannot be read: " + c.logged + "\n";
        // An empty logged means the quoted path may not appear anywhere in the load output.
        if (c.logged.empty())
            EXPECT_EQ(std::string::npos, out.find("\"" + c.path + "\"")) << c.name << ": " << out;
        else
            EXPECT_NE(std::string::npos, out.find(line)) << c.name << ": " << out;
    }

    std::string error;
    // The same folder check covers the manifest itself: reading a folder as a manifest fails with
    // the folder's reason.
    EXPECT_FALSE(AssetLibrary::fromManifest((_root / "assets/levels/folder.json").string(), &error));
    EXPECT_EQ("Cannot read the asset manifest: " + (_root / "assets/levels/folder.json").string() +
                  ": a folder, not a file",
              error);
}

TEST_F(AssetsTest, AFileThatMayNotBeReadSaysPermissionDenied) {
    const std::string manifest =
        writeManifest(R"({"assets": [{"path": "assets/levels/level1.json", "type": "TEXT"}]})");
    // The tree is opened to everyone so the unprivileged child can reach the folders; only the
    // file loses every permission.
    support::openToEveryone(_top);
    fs::permissions(_root / "assets/levels/level1.json", fs::perms::none);
    // In a child that is not root: root may read the file anyway.
    support::FreshDeathTestChildren fresh;
    // The child drops privileges, loads, and writes its findings to standard error, where the
    // pattern checks them. Exit code 0 also requires getText to give nothing, while 3 would mean
    // the file was read after all.
    EXPECT_EXIT(
        {
            support::becomeUnprivilegedOrExit();
            auto lib = AssetLibrary::fromManifest(manifest);
            testing::internal::CaptureStdout();
            lib->load();
            const std::string out = testing::internal::GetCapturedStdout();
            const std::string why = lib->unreadable("assets/levels/level1.json").value_or("-");
            std::fprintf(stderr, "unreadable: %s\nlog: %s", why.c_str(), out.c_str());
            std::exit(lib->getText("assets/levels/level1.json") ? 3 : 0);
        },
        testing::ExitedWithCode(0),
        "unreadable: Permission denied\n"
        "log: platform/AssetLibrary:[0-9]+: Asset \"assets/levels/level1.json\" cannot be read: [^\n]*"
        "/assets/levels/level1.json: Permission denied\n");
}

TEST_F(AssetsTest, ASoundCutShortSaysSoWhenReadAndPlaysWhatThereIs) {
    const auto whole = support::encodeVorbis(support::noise(2, 44100), 2, 44100);
    const size_t half = whole.size() / 2;
    // The whole encoding is cut in half, and separately after its first 100 bytes, to make two
    // truncated sounds.
    writeFile(_root / "assets/sound/half.ogg", std::vector<uint8_t>(whole.begin(), whole.begin() + long(half)));
    writeFile(_root / "assets/sound/head.ogg", std::vector<uint8_t>(whole.begin(), whole.begin() + 100));
    const auto [lib, loading] = loadQuietly(R"({"assets": [
        {"path": "assets/sound/half.ogg", "type": "SOUND"},
        {"path": "assets/sound/head.ogg", "type": "SOUND"},
        {"path": "assets/sound/coin.ogg", "type": "SOUND"}]})");
    ASSERT_TRUE(lib);
    // Truncation is reported at load time with the byte count where the file stops. The page is
    // checked only for the 100-byte cut, where it is page 2.
    EXPECT_NE(std::string::npos, loading.find("Sound asset \"assets/sound/half.ogg\" ends early: it stops after " +
                                              std::to_string(half) + " bytes, inside its page "))
        << loading;
    EXPECT_NE(std::string::npos,
              loading.find("Sound asset \"assets/sound/head.ogg\" ends early: it stops after 100 bytes, inside its "
                           "page 2\n"))
        << loading;
    EXPECT_EQ(std::string::npos, loading.find("coin.ogg")) << "a whole sound says nothing: " << loading;

    testing::internal::CaptureStdout();
    auto halfSound = lib->getSound("assets/sound/half.ogg");
    auto headSound = lib->getSound("assets/sound/head.ogg");
    const std::string asking = testing::internal::GetCapturedStdout();
    // When requested, the half file still decodes to a shorter sound, while the 100-byte head has
    // nothing playable. The head gives null and a decode error that carries the same truncation
    // text.
    ASSERT_TRUE(halfSound) << asking;
    EXPECT_GT(halfSound->length(), 0.0);
    EXPECT_LT(halfSound->length(), 1000.0) << "plays short";
    EXPECT_FALSE(headSound) << "nothing of it can play";
    EXPECT_NE(std::string::npos, asking.find("Sound asset \"assets/sound/head.ogg\" cannot be decoded: Ogg: the file "
                                             "ends early: it stops after 100 bytes, inside its page 2\n"))
        << asking;
}

TEST_F(AssetsTest, ASoundThatCannotBeDecodedIsSaidSoOnceHoweverOftenItIsAskedFor) {
    // Two sounds cannot decode: one is not Ogg, and the other is a JSON file listed as SOUND.
    const auto [lib, loading] = loadQuietly(R"({"assets": [{"path": "assets/broken.ogg", "type": "SOUND"},
        {"path": "assets/levels/level1.json", "type": "SOUND"}]})");
    ASSERT_TRUE(lib);
    EXPECT_EQ("", loading) << "nothing to say while it is read";
    for (const char* path : {"assets/broken.ogg", "assets/levels/level1.json"}) {
        testing::internal::CaptureStdout();
        for (int play = 0; play < 5; ++play) EXPECT_FALSE(lib->getSound(path)) << path;
        EXPECT_FALSE(lib->getSound(path, false)) << path;
        const std::string asking = testing::internal::GetCapturedStdout();
        // Five cached requests and one uncached request must still leave a single line for each
        // path, which isDiagnosticLine's one-newline rule checks.
        EXPECT_TRUE(isDiagnosticLine(asking)) << path << ": " << asking;
        EXPECT_NE(std::string::npos, asking.find(std::string("Sound asset \"") + path + "\" cannot be decoded: "))
            << asking;
    }
}

TEST_F(AssetsTest, ManifestPathsCannotLeaveTheRoot) {
    struct Case {
        const char* path;
        bool safe;
    };
    // Only plain relative paths are accepted. A leading slash, a drive, a "." or ".." part, an
    // empty part from a doubled or trailing slash, backslash separators and the empty path are all
    // refused. Dots inside a name, as in "c..d", are allowed.
    const Case cases[] = {
        {"assets/levels/level1.json", true}, {"a", true}, {"a.b/c..d/e", true},
        {"../secret.txt", false}, {"assets/../../secret.txt", false}, {"/etc/passwd", false},
        {"./assets/x", false}, {"assets//x", false}, {"assets/x/", false}, {"assets\\..\\x", false},
        {"C:/x", false}, {"..", false}, {"", false}, {"a/./b", false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.safe, AssetLibrary::isSafePath(c.path)) << '"' << c.path << '"';

    // Refused paths are dropped from the library at parse time, each with a diagnostic, so a later
    // getText for them finds no entry at all.
    const auto [lib, out] = loadQuietly(R"({"name": "default", "assets": [
        {"path": "../secret.txt", "type": "TEXT"},
        {"path": "assets/../../secret.txt", "type": "TEXT"},
        {"path": "/etc/hostname", "type": "TEXT"},
        {"path": "assets/levels/level1.json", "type": "TEXT"}]})");
    ASSERT_TRUE(lib);
    EXPECT_EQ(1u, lib->entries().size()) << "only the plain path is kept";
    EXPECT_NE(std::string::npos, out.find("\"../secret.txt\" is not a plain relative path")) << out;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(lib->getText("../secret.txt"));
    EXPECT_FALSE(lib->getText("/etc/hostname"));
    // Their failed lookups print a diagnostic, and that output is discarded.
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(lib->getText("assets/levels/level1.json"));
}

TEST_F(AssetsTest, BadManifestsAreRefusedWithTheirReason) {
    struct Case {
        const char* name;
        std::string text;
        const char* mentions;
    };
    // Each refusal must mention what is wrong; an "assets" that is an object counts as having no
    // "assets".
    const Case cases[] = {
        {"not JSON", "{\"assets\": [", "not JSON"},
        {"not an object", "[1, 2]", "not a JSON object"},
        {"no assets", R"({"name": "default"})", "no \"assets\""},
        {"assets not a list", R"({"assets": {"a": 1}})", "no \"assets\""},
        {"name not text", R"({"name": 3, "assets": []})", "\"name\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AssetLibrary::fromManifest(writeManifest(c.text), &error)) << c.name;
        EXPECT_NE(std::string::npos, error.find(c.mentions)) << c.name << ": " << error;
    }
    std::string error;
    // A manifest file that does not exist is refused with its name in the error. openLibrary for a
    // name with no registered path names that library.
    EXPECT_FALSE(AssetLibrary::fromManifest((_root / "manifest/none.json").string(), &error));
    EXPECT_NE(std::string::npos, error.find("none.json")) << error;
    EXPECT_FALSE(Assets::openLibrary("extra", &error)) << "no path registered";
    EXPECT_NE(std::string::npos, error.find("extra")) << error;

    // Broken entries are left out, the rest of the library stands.
    testing::internal::CaptureStdout();
    // The number and the entry without a path are left out. The LEVEL entry is kept and read as
    // BINARY, and the TEXT entry after it with the same path is not kept.
    auto lib = AssetLibrary::fromManifest(writeManifest(R"({"assets": [
        7, {"type": "TEXT"}, {"path": "assets/levels/level1.json", "type": "LEVEL"},
        {"path": "assets/levels/level1.json", "type": "TEXT"}]})"));
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(lib);
    ASSERT_EQ(1u, lib->entries().size());
    EXPECT_EQ(AssetType::BINARY, lib->entries()[0].type) << "an unknown type reads as bytes";
    // Four lines of diagnostics result from the four entries.
    EXPECT_EQ(4, std::count(out.begin(), out.end(), '\n')) << out;
}

TEST_F(AssetsTest, ManifestOutsideAManifestFolderHasItsOwnFolderAsRoot) {
    // lib.json lies directly in the game root, not in a manifest folder, and its asset path is
    // expected to resolve from that same folder.
    writeFile(_root / "lib.json", std::string(R"({"name": "extra", "assets": [
        {"path": "assets/levels/level1.json", "type": "TEXT"}]})"));
    Assets::libraryPaths()["extra"] = (_root / "lib.json").string();
    auto lib = Assets::loadLibrary("extra");
    ASSERT_TRUE(lib);
    EXPECT_EQ(std::optional<std::string>(R"({"width": 3})"), Assets::getText("extra:assets/levels/level1.json"));
}

// A relative manifest path ("./manifest/default.json", the game's default) is read
// from the executable's folder, whatever the working directory; an absolute path is
// read as it stands.
TEST_F(AssetsTest, RelativeManifestPathsAreReadFromTheExecutablesFolder) {
    // A folder next to the test executable, unique to this process, holds its own manifest and an
    // asset whose text shows where it came from.
    const fs::path beside = fs::path(platform::System::executableFolder()) /
                            ("assets_test_root_" + std::to_string(::getpid()));
    writeFile(beside / "manifest/default.json", std::string(R"({"name": "default", "assets": [
        {"path": "assets/levels/level1.json", "type": "TEXT"}]})"));
    writeFile(beside / "assets/levels/level1.json", std::string("beside the executable"));
    const fs::path before = fs::current_path();
    fs::current_path(_top);  // a folder with no manifest in reach
    const std::string relative = "./" + beside.filename().string() + "/manifest/default.json";
    // The "./" path is joined to the executable's folder, not to the working directory.
    EXPECT_EQ((beside / "manifest/default.json").string(), Assets::resolveManifestPath(relative));
    Assets::libraryPaths()["extra"] = relative;
    std::string error;
    auto lib = Assets::loadLibrary("extra", {}, &error);
    // The working directory is restored and the folder removed before the assertions, so a failed
    // assertion cannot leave either behind.
    fs::current_path(before);
    fs::remove_all(beside);
    ASSERT_TRUE(lib) << error;
    EXPECT_EQ(std::optional<std::string>("beside the executable"), Assets::getText("extra:assets/levels/level1.json"));

    const std::string absolute = standardManifest();
    // An absolute path comes back unchanged.
    EXPECT_EQ(absolute, Assets::resolveManifestPath(absolute));
}

}  // namespace
