// The static file server over one folder: GET and HEAD, index.html for a folder, a
// redirect to the slashed path for a folder named without one, Content-Type by
// extension, Last-Modified and If-Modified-Since, single byte ranges. It decides
// the answer, the same for HEAD as for GET; the HTTP session writes it, without its
// body for HEAD.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/static_path.h"

namespace wendle {

struct StaticRequest {
    std::string_view method;
    std::string_view target;
    std::optional<std::string_view> ifModifiedSince;
    std::optional<std::string_view> range;
    std::optional<std::string_view> ifRange;
};

struct StaticResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;        // when no file is sent
    OpenedPath file;         // when a file is sent: `length` bytes from `offset`
    std::string path;        // that file in the folder ("/sub/a.txt"), for the log
    uint64_t offset = 0;
    uint64_t length = 0;
    bool hasFile = false;
    bool closes = false;     // the connection ends with this answer
};

// rootFd: the static folder, opened once at start.
StaticResponse serveStatic(int rootFd, const StaticRequest& request);

}  // namespace wendle
