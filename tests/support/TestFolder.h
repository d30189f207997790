// A fresh folder for one test's files: under the system's temp folder, named after a
// prefix, the process and the running test, so that parallel runs do not meet.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace support {

inline std::filesystem::path testFolder(const std::string& prefix) {
    const auto path = std::filesystem::temp_directory_path() /
                      (prefix + std::to_string(::getpid()) + "_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(path);
    return path;
}

}  // namespace support
