// The socket tests' work folder, which a ServerProcess started in it serves, and
// the files a test adds to it.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/server/server_process.h"

namespace wendle::testing {

inline void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A work folder with a small static tree and, beside it, a secret that must stay out of reach.
struct Site {
    TempDir dir;
    Site() {
        const std::filesystem::path s = dir.path() / "static";
        writeFile(s / "index.html", "<h1>root</h1>\n");
        writeFile(s / "style.css", "body{}\n");
        writeFile(s / "data.bin", "0123456789");
        writeFile(s / "sub" / "index.html", "<p>sub</p>\n");
        writeFile(s / "sub" / "a.txt", "a\n");
        writeFile(s / "q\"<>&'" / "index.html", "<p>q</p>\n");
        std::filesystem::create_directories(s / "empty");
        writeFile(dir.path() / "secret.txt", "TOP-SECRET\n");
        writeFile(dir.path() / "outside" / "secret.txt", "TOP-SECRET\n");
        std::filesystem::create_symlink(dir.path() / "outside", s / "link-out");
        std::filesystem::create_symlink(dir.path() / "secret.txt", s / "link-file");
        std::filesystem::create_symlink("style.css", s / "link-in");
    }
};

// A file large enough that no socket buffer holds it.
inline void writeBigFile(const Site& site) {
    std::string bytes(1 << 20, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    writeFile(site.dir.path() / "static" / "big.bin", bytes);
}

}  // namespace wendle::testing
