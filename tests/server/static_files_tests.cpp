// The static file answers that need no socket: running out of descriptors.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "src/static_files.h"

namespace wendle {
namespace {
namespace fs = std::filesystem;

TEST(StaticFiles, OutOfDescriptorsIsUnavailableNotMissing) {
    // The folder's name carries the process id, so two test processes running at once do not share
    // one folder.
    const fs::path dir = fs::temp_directory_path() / ("wendle-static-" + std::to_string(::getpid()));
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "style.css") << "body{}\n";
    std::ofstream(dir / "sub" / "index.html") << "<p>sub</p>\n";
    // The folder is handed to serveStatic as this descriptor, opened before the limit falls, so
    // serving never needs a new descriptor just to reach the folder.
    int root = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(root, 0);
    auto get = [&](const char* target) { return serveStatic(root, StaticRequest{"GET", target, {}, {}, {}}); };
    // This first answer shows the file is served while descriptors are free, so the 503s below can
    // only come from the lowered limit.
    ASSERT_EQ(get("/style.css").status, 200);

    // Use up every descriptor below a lowered limit.
    rlimit old{};
    ::getrlimit(RLIMIT_NOFILE, &old);
    rlimit low = old;
    // With root at 3, for example, the limit becomes 19, and the dup loop fills every free slot up
    // to 18 before dup fails.
    low.rlim_cur = static_cast<rlim_t>(root + 16);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> held;
    // Every free slot below the limit is held, so serveStatic cannot open a file or a folder's
    // index.
    for (int fd; (fd = ::dup(root)) >= 0;) held.push_back(fd);
    struct Case {
        const char* name;
        const char* target;
    };
    const Case cases[] = {{"a file", "/style.css"}, {"a folder's index", "/sub/"}};
    for (const Case& c : cases) {
        StaticResponse r = get(c.target);
        // The file exists, so the answer must be 503 rather than 404.
        EXPECT_EQ(r.status, 503) << c.name;
        EXPECT_EQ(r.body, "503 service unavailable\n") << c.name;
    }
    for (int fd : held) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &old);

    // The same targets succeed again once the slots are freed, and a file that really is missing
    // still gets 404.
    for (const Case& c : cases) EXPECT_EQ(get(c.target).status, 200) << c.name << ", descriptors back";
    EXPECT_EQ(get("/missing.css").status, 404);
    ::close(root);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace wendle
