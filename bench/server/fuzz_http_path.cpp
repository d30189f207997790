// libFuzzer target: the static file server's request handling. An input is up to
// three lines: a request target, a Range value and a third text for the framing
// rules. The target is served against a small tree with a secret beside it and
// symlinks that lead out: whatever is opened must be one of the files inside, a
// range's answer must lie within the file and say so in its Content-Range, and a
// redirect, resolved as a client's URL rules resolve it, must land where the plain
// path leads. The third line goes through the framing rules (Transfer-Encoding,
// Host, absolute-form targets), which must keep their own laws.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "src/http_util.h"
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
        std::ofstream(base / "static" / "sub" / "a.txt") << "HHHTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nevil";
        std::ofstream(base / "static" / "a.css") << "css";
        std::ofstream(base / "static" / "empty");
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

void check(bool ok) {
    if (!ok) std::abort();
}

std::optional<std::string> header(const wendle::StaticResponse& r, std::string_view name) {
    for (const auto& [n, v] : r.headers)
        if (n == name) return v;
    return std::nullopt;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// A client's "." and ".." segments, escaped ones included.
bool isDot(std::string_view s) { return s == "." || equalsIgnoringCase(s, "%2e"); }
bool isDotDot(std::string_view s) {
    return s == ".." || equalsIgnoringCase(s, ".%2e") || equalsIgnoringCase(s, "%2e.") ||
           equalsIgnoringCase(s, "%2e%2e");
}

// The path a client lands on: `location` (a relative reference, its query dropped)
// resolved against the path it asked for, dot segments removed as URL rules do.
std::string resolve(std::string_view basePath, std::string_view location) {
    location = location.substr(0, location.find('?'));
    std::string merged = std::string(basePath.substr(0, basePath.rfind('/') + 1)).append(location);
    std::vector<std::string_view> out;
    std::string_view rest = std::string_view(merged).substr(1);
    for (;;) {
        size_t slash = rest.find('/');
        std::string_view segment = rest.substr(0, slash);
        const bool last = slash == std::string_view::npos;
        if (isDotDot(segment)) {
            if (!out.empty()) out.pop_back();
            if (last) out.emplace_back();
        } else if (isDot(segment)) {
            if (last) out.emplace_back();
        } else {
            out.push_back(segment);
        }
        if (last) break;
        rest.remove_prefix(slash + 1);
    }
    std::string path;
    for (std::string_view s : out) path.append("/").append(s);
    return path.empty() ? "/" : path;
}

void checkRedirect(const std::string& target, const wendle::StaticResponse& res) {
    const std::string location = header(res, "Location").value_or("");
    // Relative to the request, never to another host or scheme.
    check(!location.empty() && location.front() != '/');
    check(location.substr(0, location.find_first_of("/?#")).find(':') == std::string::npos);
    wendle::RequestPath asked = wendle::parseRequestPath(target);
    if (target.find('#') != std::string::npos) return;  // a client never sends one
    wendle::RequestPath landed = wendle::parseRequestPath(resolve(asked.encodedPath, location));
    check(landed.status == wendle::PathStatus::OK);
    std::string expected = asked.relative;
    if (asked.encodedPath.size() >= 11 && asked.encodedPath.substr(asked.encodedPath.size() - 11) == "/index.html") {
        size_t slash = expected.rfind('/');
        expected = slash == std::string::npos ? "" : expected.substr(0, slash);
    }
    check(landed.relative == expected);
}

void checkFile(const wendle::StaticResponse& res) {
    struct stat st {};
    check(::fstat(res.file.fd(), &st) == 0);
    const auto size = static_cast<uint64_t>(st.st_size);
    check(res.offset <= size && res.length <= size - res.offset);
    const auto contentRange = header(res, "Content-Range");
    if (res.status == 206) {
        check(res.length > 0);
        check(contentRange == "bytes " + std::to_string(res.offset) + "-" + std::to_string(res.offset + res.length - 1) +
                                  "/" + std::to_string(size));
    } else {
        check(res.status == 200 && res.offset == 0 && res.length == size && !contentRange);
    }
}

void checkRange(std::string_view value) {
    for (uint64_t size : {uint64_t{0}, uint64_t{1}, uint64_t{44}, uint64_t{1} << 40, ~uint64_t{0}}) {
        wendle::ByteRange r = wendle::parseRange(value, size);
        if (r.kind == wendle::ByteRange::Kind::PART) check(r.length > 0 && r.first < size && r.length <= size - r.first);
    }
}

void checkFraming(const std::string& text) {
    using wendle::TransferCoding;
    const TransferCoding coding = wendle::classifyTransferEncoding(text);
    // Empty list elements do not count.
    check(wendle::classifyTransferEncoding(text + ", ") == coding);
    check(wendle::classifyTransferEncoding(" ,\t" + text) == coding);
    if (coding == TransferCoding::CHUNKED) {
        check(wendle::classifyTransferEncoding("gzip, " + text) == TransferCoding::UNSUPPORTED);
        check(wendle::classifyTransferEncoding("chunked, " + text) == TransferCoding::UNFRAMED);
    }

    // A Host value is what an absolute-form target's authority may be.
    if (wendle::isHostValue(text) && !text.empty() && text.front() != ':' && text.find('@') == std::string::npos) {
        auto absolute = wendle::parseAbsoluteTarget("http://" + text + "/x");
        check(absolute && absolute->authority == text && absolute->originForm == "/x");
    }

    // An absolute-form target is its scheme, its authority and the origin form it names.
    if (auto absolute = wendle::parseAbsoluteTarget(text)) {
        check(wendle::isAbsoluteForm(text));
        check(!absolute->authority.empty() && absolute->authority.find('@') == std::string::npos &&
              wendle::isHostValue(absolute->authority));
        check(!absolute->originForm.empty() && absolute->originForm.front() == '/');
        const std::string prefix = text.substr(0, text.find("://") + 3) + absolute->authority;
        const std::string_view tail = std::string_view(text).substr(prefix.size());
        check(text.compare(0, prefix.size(), prefix) == 0);
        check(tail == absolute->originForm || "/" + std::string(tail) == absolute->originForm);
    }
    if (wendle::isAbsoluteForm(text)) check(wendle::parseRequestPath(text).status == wendle::PathStatus::BAD_REQUEST);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Tree tree;
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    for (size_t start = 0; lines.size() < 3;) {
        size_t end = lines.size() == 2 ? std::string::npos : input.find('\n', start);
        lines.push_back(input.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    lines.resize(3);
    const std::string& target = lines[0];

    wendle::RequestPath path = wendle::parseRequestPath(target);
    if (path.status == wendle::PathStatus::OK) {
        check(path.relative.empty() || path.relative.front() != '/');
        for (size_t start = 0; start <= path.relative.size();) {
            size_t end = path.relative.find('/', start);
            if (end == std::string::npos) end = path.relative.size();
            check(!(end - start == 2 && path.relative.compare(start, 2, "..") == 0));
            start = end + 1;
        }
    }

    wendle::StaticRequest req;
    req.method = "GET";
    req.target = target;
    if (!lines[1].empty()) req.range = lines[1];
    wendle::StaticResponse res = wendle::serveStatic(tree.rootFd, req);
    if (res.hasFile) {
        struct stat st {};
        check(::fstat(res.file.fd(), &st) == 0);
        check(tree.inside.count({st.st_dev, st.st_ino}) == 1);  // never a file outside the tree
        checkFile(res);
    }
    if (res.status == 301) checkRedirect(target, res);
    checkRange(lines[1]);
    checkFraming(lines[2]);
    return 0;
}
