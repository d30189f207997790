// Opening uses openat2 with RESOLVE_BENEATH where the kernel has it: the kernel
// then refuses any ".." or symlink that would leave the folder, atomically. Where
// it does not, or where a system-call filter refuses it (older container runtimes
// answer calls they do not know with EPERM), the canonical path is checked against
// the folder's before opening.
#include "src/static_path.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace wendle {
namespace {

// Returns the digit's value, or -1 for any character that is not a hex digit, which
// parseRequestPath takes as a bad escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Starts true and is cleared for good on the first ENOSYS or filter-given EPERM; from then on
// every open uses the realpath check. It is atomic because opens may run on several network
// threads at once.
std::atomic<bool> gHaveOpenat2{true};

int openWithOpenat2(int dirFd, const std::string& relative) {
    struct open_how how {};
    how.flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    // RESOLVE_BENEATH refuses any path that would leave dirFd; RESOLVE_NO_MAGICLINKS also refuses
    // links like those under /proc. O_NONBLOCK keeps the open of a FIFO from hanging before fstat
    // rejects it.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const char* name = relative.empty() ? "." : relative.c_str();
    return static_cast<int>(::syscall(SYS_openat2, dirFd, name, &how, sizeof how));
}

// An EPERM from openat2 that a filter gave, not the file: the folder itself, which
// this process has open, is refused too. Keeps errno.
bool openat2Refused(int dirFd) {
    // The probe overwrites errno, so the caller's error is saved and restored for openBeneath to
    // report.
    const int error = errno;
    const int fd = openWithOpenat2(dirFd, std::string());
    const bool refused = fd < 0 && errno == EPERM;
    if (fd >= 0) ::close(fd);
    errno = error;
    return refused;
}

// Without openat2: resolve both paths and require the file's to lie inside.
int openWithCheck(int dirFd, const std::string& relative) {
    char root[PATH_MAX], target[PATH_MAX];
    // The descriptor's /proc link gives the folder's current path; realpath resolves it and any
    // symlinks in it.
    std::string dirLink = "/proc/self/fd/" + std::to_string(dirFd);
    if (!::realpath(dirLink.c_str(), root)) return -1;
    std::string full = std::string(root) + "/" + relative;
    // Fails, with realpath's errno, when the file does not exist.
    if (!::realpath(full.c_str(), target)) return -1;
    std::string_view r(root), t(target);
    // The '/' after the prefix is required: with root "/srv/www", "/srv/wwwx/a" shares the prefix
    // but lies outside. t == r is the folder itself.
    bool inside = t == r || (t.size() > r.size() && t.substr(0, r.size()) == r && t[r.size()] == '/');
    if (!inside) {
        // EXDEV reaches openFailed, which answers it as not found.
        errno = EXDEV;
        return -1;
    }
    // O_NOFOLLOW refuses a symlink put in place of the last component after the check.
    return ::open(target, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
}

}  // namespace

RequestPath parseRequestPath(std::string_view target) {
    RequestPath out;
    // Only a target that starts with "/" is accepted.
    if (target.empty() || target.front() != '/') {
        out.status = PathStatus::BAD_REQUEST;
        return out;
    }
    size_t q = target.find('?');
    std::string_view path = target.substr(0, q);
    // The query is kept undecoded and without its "?"; a "#" inside it stays there.
    if (q != std::string_view::npos) out.query = std::string(target.substr(q + 1));
    size_t hash = path.find('#');
    if (hash != std::string_view::npos) path = path.substr(0, hash);
    out.encodedPath = std::string(path);

    std::string decoded;
    decoded.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (c == '%') {
            // A "%" with fewer than two hex digits after it, such as a trailing "%4", is a bad
            // request.
            int hi = i + 1 < path.size() ? hexValue(path[i + 1]) : -1;
            int lo = i + 2 < path.size() ? hexValue(path[i + 2]) : -1;
            if (hi < 0 || lo < 0) {
                out.status = PathStatus::BAD_REQUEST;
                return out;
            }
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        // A decoded NUL would cut the C string later passed to open.
        if (c == '\0') {
            out.status = PathStatus::BAD_REQUEST;
            return out;
        }
        if (c == '\\') {
            out.status = PathStatus::NOT_FOUND;
            return out;
        }
        decoded.push_back(c);
    }
    // Also set by an escaped "%2F" at the end; "/" alone has no trailing slash, "/a/" has one.
    out.trailingSlash = decoded.size() > 1 && decoded.back() == '/';

    // Segments: empty ones and "." are dropped, ".." is refused outright.
    size_t start = 0;
    // "<=" visits the segment after the last "/" too: "/a//./b" gives "", "a", "", ".", "b" and so
    // relative "a/b"; "/" gives "".
    while (start <= decoded.size()) {
        size_t end = decoded.find('/', start);
        if (end == std::string::npos) end = decoded.size();
        std::string_view seg(decoded.data() + start, end - start);
        // Checked after decoding, so "%2e%2e" is refused as well.
        if (seg == "..") {
            out.status = PathStatus::NOT_FOUND;
            return out;
        }
        if (!seg.empty() && seg != ".") {
            if (!out.relative.empty()) out.relative.push_back('/');
            out.relative.append(seg);
        }
        start = end + 1;
    }
    return out;
}

// Closes any descriptor already held before taking the other's; the source is left without one.
OpenedPath& OpenedPath::operator=(OpenedPath&& o) noexcept {
    if (this != &o) {
        if (_fd >= 0) ::close(_fd);
        _fd = o._fd;
        _st = o._st;
        o._fd = -1;
    }
    return *this;
}

OpenedPath::~OpenedPath() {
    if (_fd >= 0) ::close(_fd);
}

// After this the destructor no longer closes the descriptor; the caller owns it.
int OpenedPath::release() {
    int fd = _fd;
    _fd = -1;
    return fd;
}

std::optional<OpenedPath> openBeneath(int dirFd, const std::string& relative, int* error) {
    int fd = -1;
    if (gHaveOpenat2) {
        fd = openWithOpenat2(dirFd, relative);
        // EPERM can also mean the file's own permissions, so the probe on the folder decides
        // whether openat2 is blocked.
        if (fd < 0 && (errno == ENOSYS || (errno == EPERM && openat2Refused(dirFd)))) gHaveOpenat2 = false;
    }
    // Also runs on the call that just cleared the flag, so that request is retried rather than
    // failed.
    if (!gHaveOpenat2) fd = openWithCheck(dirFd, relative);
    if (fd < 0) {
        if (error) *error = errno;
        return std::nullopt;
    }
    struct stat st {};
    // Anything but a regular file or folder, and a failed fstat, are reported as ENOENT, that is,
    // not found.
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
        if (error) *error = ENOENT;
        ::close(fd);
        return std::nullopt;
    }
    return OpenedPath(fd, st);
}

std::string_view contentTypeFor(std::string_view name) {
    struct Type {
        std::string_view ext, type;
    };
    static constexpr Type TYPES[] = {
        {".html", "text/html; charset=utf-8"},   {".htm", "text/html; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},     {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"}, {".json", "application/json"},
        {".txt", "text/plain; charset=utf-8"},   {".xml", "text/xml; charset=utf-8"},
        {".svg", "image/svg+xml"},               {".png", "image/png"},
        {".jpg", "image/jpeg"},                  {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},                   {".webp", "image/webp"},
        {".ico", "image/vnd.microsoft.icon"},    {".wasm", "application/wasm"},
        {".woff", "font/woff"},                  {".woff2", "font/woff2"},
        {".ogg", "audio/ogg"},                   {".mp3", "audio/mpeg"},
        {".wav", "audio/wav"},                   {".pdf", "application/pdf"},
    };
    size_t dot = name.rfind('.');
    size_t slash = name.rfind('/');
    // A dot counts only after the last "/": "sub.d/README" has no extension and gets
    // application/octet-stream, while "a/Index.HTML" matches ".html" once lowercased.
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
        std::string ext(name.substr(dot));
        for (char& c : ext)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        for (const Type& t : TYPES)
            if (t.ext == ext) return t.type;
    }
    return "application/octet-stream";
}

}  // namespace wendle
