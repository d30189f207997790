// libFuzzer target: the static file server's path handling. Every input is used as
// a request target against a small tree with a secret beside it and symlinks that
// lead out; whatever is opened must be one of the files inside the tree.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "src/static_files.h"
#include "src/static_path.h"

namespace fs = std::filesystem;

namespace {

struct Tree {
    int rootFd = -1;
    std::set<std::pair<dev_t, ino_t>> inside;
    Tree() {
        fs::path base = fs::temp_directory_path() / ("wendle-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(base);
        fs::create_directories(base / "static" / "sub");
        fs::create_directories(base / "outside");
        std::ofstream(base / "static" / "index.html") << "index";
        std::ofstream(base / "static" / "sub" / "index.html") << "sub";
        std::ofstream(base / "static" / "a.css") << "css";
        std::ofstream(base / "secret.txt") << "secret";
        std::ofstream(base / "outside" / "secret.txt") << "secret";
        fs::create_symlink(base / "outside", base / "static" / "out");
        fs::create_symlink("../secret.txt", base / "static" / "up");
        fs::create_symlink("a.css", base / "static" / "in");
        for (const auto& e : fs::recursive_directory_iterator(base / "static")) {
            struct stat st {};
            if (::lstat(e.path().c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) inside.insert({st.st_dev, st.st_ino});
        }
        struct stat st {};
        ::stat((base / "static").c_str(), &st);
        inside.insert({st.st_dev, st.st_ino});
        rootFd = ::open((base / "static").c_str(), O_RDONLY | O_DIRECTORY);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Tree tree;
    std::string target(reinterpret_cast<const char*>(data), size);

    wendle::RequestPath path = wendle::parseRequestPath(target);
    if (path.status == wendle::PathStatus::OK) {
        if (!path.relative.empty() && path.relative.front() == '/') std::abort();
        for (size_t start = 0; start <= path.relative.size();) {
            size_t end = path.relative.find('/', start);
            if (end == std::string::npos) end = path.relative.size();
            if (path.relative.compare(start, end - start, "..") == 0 && end - start == 2) std::abort();
            start = end + 1;
        }
    }

    wendle::StaticRequest req;
    req.method = "GET";
    req.target = target;
    wendle::StaticResponse res = wendle::serveStatic(tree.rootFd, req);
    if (res.hasFile) {
        struct stat st {};
        if (::fstat(res.file.fd(), &st) != 0) std::abort();
        if (!tree.inside.count({st.st_dev, st.st_ino})) std::abort();  // a file outside the tree
        if (res.offset + res.length > static_cast<uint64_t>(st.st_size)) std::abort();
    }
    return 0;
}
