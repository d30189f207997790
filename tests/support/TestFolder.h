// A fresh folder for one test's files: under the system's temp folder, named after a
// prefix, the process and the running test, so that parallel runs do not meet.
// A death-test child started afresh runs the whole test again, set-up included: it
// is handed its parent's number (FreshDeathTestChildren) and so takes the parent's
// folder, which the parent removes, instead of leaving one of its own behind.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace support {

// Names the process whose test folders a child shares.
constexpr const char* TEST_FOLDER_OWNER = "QX_TEST_FOLDER_OWNER";

inline std::filesystem::path testFolder(const std::string& prefix) {
    const char* owner = std::getenv(TEST_FOLDER_OWNER);
    const std::string process = owner && *owner ? owner : std::to_string(::getpid());
    const auto path = std::filesystem::temp_directory_path() /
                      (prefix + process + "_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(path);
    return path;
}

}  // namespace support
