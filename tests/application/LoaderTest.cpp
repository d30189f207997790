// Loading the native module: every entry resolved, or the error box text naming the
// first entry that could not be had.
#include <gtest/gtest.h>

#include <string>

#include "platform/app/System.h"

using platform::NativeLoadError;
using platform::System;

namespace {

// Returns the text of the NativeLoadError that loading from folder throws, or an empty string when
// loading succeeds; any other exception type is not caught here and ends the test.
std::string loadError(const std::string& folder) {
    try {
        System::loadNative(folder);
    } catch (const NativeLoadError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(Loader, ResolvesEveryEntryOfTheBuiltModule) {
    LimeApi api = System::loadNative(QX_MODULE_DIR);
// Casting each entry to void* lets one macro compare function pointers of any signature with
// nullptr, and the streamed #name says which entry was left unresolved.
#define QX_CHECK(name) EXPECT_NE(nullptr, reinterpret_cast<void*>(api.name)) << #name;
    LIME_API_ENTRIES(QX_CHECK)
#undef QX_CHECK
}

TEST(Loader, NamesTheFirstEntryThatIsMissing) {
    struct Case {
        const char* name;
        std::string folder;
        std::string want;
    };
    const Case cases[] = {
        {"no module", "/nonexistent-folder", "Could not load module lime@lime_init__prime"},
        {"module without most entries", QX_PARTIAL_MODULE_DIR, "Could not load module lime@lime_error__prime"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.want, loadError(c.folder)) << c.name;
}

TEST(Loader, ExecutableFolderIsWhereTheTestRuns) {
    std::string folder = System::executableFolder();
    ASSERT_FALSE(folder.empty());
    // The folder must be absolute and must not end in a slash.
    EXPECT_EQ('/', folder.front());
    EXPECT_NE('/', folder.back());
}
