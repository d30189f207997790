// The Aseprite editor's sample files are not part of the repository: they sit in the
// samples folder beside it (../shared/samples). A test of them is skipped where that
// folder is absent, and fails instead on CI (CI set in the environment), which always
// has it. The skip's text is what the test's SKIP_REGULAR_EXPRESSION in CTest matches
// (QX_SAMPLES_SKIPPED there), so that CTest reports the test as skipped, not passed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace support {

inline bool onCi() {
    const char* ci = std::getenv("CI");
    return ci && *ci && std::strcmp(ci, "false") != 0 && std::strcmp(ci, "0") != 0;
}

}  // namespace support

// In a test or its SetUp: returns from it, skipped or failed, when dir is no folder.
#define QX_REQUIRE_SAMPLES(dir)                                                                     \
    do {                                                                                            \
        const std::filesystem::path qxSamplesDir_ = (dir);                                          \
        if (!std::filesystem::is_directory(qxSamplesDir_)) {                                        \
            if (support::onCi()) FAIL() << "CI run without its sample folder " << qxSamplesDir_;   \
            GTEST_SKIP() << "sample folder missing, skipped: " << qxSamplesDir_;                    \
        }                                                                                           \
    } while (0)
