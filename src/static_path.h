// The careful half of the static file server, free of any HTTP library: turning a
// request target into a path below the static folder, and opening it so that
// nothing outside that folder can be reached (no "..", no symlink leading out).
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

namespace wendle {

enum class PathStatus { OK, BAD_REQUEST, NOT_FOUND };

struct RequestPath {
    PathStatus status = PathStatus::OK;
    std::string relative;     // decoded, "/"-joined segments, no leading slash; "" = the folder itself
    std::string encodedPath;  // the target's path as sent (no query), for redirects
    std::string query;        // the part after "?", without it
    bool trailingSlash = false;
};

// Splits and decodes a request target ("/a/b%20c.html?x"). Refused: anything not
// starting with "/" (BAD_REQUEST), a bad percent escape or a NUL byte (BAD_REQUEST),
// a ".." segment or a backslash once decoded (NOT_FOUND).
RequestPath parseRequestPath(std::string_view target);

// An open file or folder below the root. Closes its descriptor when it goes.
class OpenedPath {
public:
    OpenedPath() = default;
    OpenedPath(int fd, const struct stat& st) : _fd(fd), _st(st) {}
    OpenedPath(OpenedPath&& o) noexcept : _fd(o._fd), _st(o._st) { o._fd = -1; }
    OpenedPath& operator=(OpenedPath&& o) noexcept;
    OpenedPath(const OpenedPath&) = delete;
    OpenedPath& operator=(const OpenedPath&) = delete;
    ~OpenedPath();

    int fd() const { return _fd; }
    // Hands the descriptor over; the caller closes it.
    int release();
    const struct stat& status() const { return _st; }
    bool isDirectory() const { return S_ISDIR(_st.st_mode); }
    bool isRegular() const { return S_ISREG(_st.st_mode); }

private:
    int _fd = -1;
    struct stat _st {};
};

// Opens `relative` below the folder `dirFd` (read only, never blocking, every
// symlink resolved without leaving the folder). None when it does not exist, is
// not a regular file or folder, would lead out, or cannot be opened; then `error`
// (when given) holds the errno value.
std::optional<OpenedPath> openBeneath(int dirFd, const std::string& relative, int* error = nullptr);

// The Content-Type for a file name, by its extension.
std::string_view contentTypeFor(std::string_view name);

}  // namespace wendle
