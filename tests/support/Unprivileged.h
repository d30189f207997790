// For tests of files the system refuses to read: root reads every file whatever its
// mode, so such a test runs its body in a child process (a death test) that first
// becomes the unprivileged user "nobody", from which there is no way back.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/TestFolder.h"

namespace support {

constexpr uid_t NOBODY = 65534;

// Gives up root, if the process has it; false when that fails.
inline bool becomeUnprivileged() {
    if (::geteuid() != 0) return true;
    return ::setgroups(0, nullptr) == 0 && ::setresgid(NOBODY, NOBODY, NOBODY) == 0 &&
           ::setresuid(NOBODY, NOBODY, NOBODY) == 0;
}

// In a death test's child: gives up root or ends the child with code 2 (and says so).
inline void becomeUnprivilegedOrExit() {
    if (becomeUnprivileged()) return;
    std::fprintf(stderr, "cannot give up root\n");
    std::exit(2);
}

// While it lives, death tests start their child afresh (fork and exec) rather than as
// a copy of this process, so that no thread of it is copied half-way. The child
// shares this process's test folders (see testFolder).
class FreshDeathTestChildren {
public:
    FreshDeathTestChildren() : _style(GTEST_FLAG_GET(death_test_style)) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (!std::getenv(TEST_FOLDER_OWNER)) {
            ::setenv(TEST_FOLDER_OWNER, std::to_string(::getpid()).c_str(), 1);
            _handedOn = true;
        }
    }
    ~FreshDeathTestChildren() {
        GTEST_FLAG_SET(death_test_style, _style);
        if (_handedOn) ::unsetenv(TEST_FOLDER_OWNER);
    }
    FreshDeathTestChildren(const FreshDeathTestChildren&) = delete;
    FreshDeathTestChildren& operator=(const FreshDeathTestChildren&) = delete;

private:
    std::string _style;
    bool _handedOn = false;
};

// Makes top and everything under it readable (and its folders enterable) by every
// user, whatever the umask, so that only the files a test locks are refused.
inline void openToEveryone(const std::filesystem::path& top) {
    namespace fs = std::filesystem;
    const auto folder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec;
    const auto file = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(top, folder);
    for (const auto& entry : fs::recursive_directory_iterator(top))
        if (!entry.is_symlink()) fs::permissions(entry.path(), entry.is_directory() ? folder : file);
}

}  // namespace support
