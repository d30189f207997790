// Status texts follow the common file servers: "404 page not found" as plain text.
#include "src/static_files.h"

#include <fcntl.h>

#include <cerrno>

#include "src/http_util.h"

namespace wendle {
namespace {

StaticResponse textResponse(int status, std::string body) {
    StaticResponse r;
    r.status = status;
    r.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    r.headers.emplace_back("X-Content-Type-Options", "nosniff");
    r.body = std::move(body);
    return r;
}

StaticResponse notFound() { return textResponse(404, "404 page not found\n"); }

// A path that failed to open: not found, unless the process is out of
// descriptors, which says nothing of the file and will pass.
StaticResponse openFailed(int error) {
    if (error != EMFILE && error != ENFILE) return notFound();
    StaticResponse r = textResponse(503, "503 service unavailable\n");
    r.headers.emplace_back("Retry-After", "1");
    return r;
}

StaticResponse redirect(std::string location, const std::string& query) {
    if (!query.empty()) location += "?" + query;
    StaticResponse r;
    r.status = 301;
    r.headers.emplace_back("Location", location);
    r.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
    r.body = "<a href=\"" + location + "\">Moved Permanently</a>.\n";
    return r;
}

}  // namespace

StaticResponse serveStatic(int rootFd, const StaticRequest& request) {
    bool head = request.method == "HEAD";
    if (request.method != "GET" && !head) {
        StaticResponse r = textResponse(405, "405 method not allowed\n");
        r.headers.emplace_back("Allow", "GET, HEAD");
        return r;
    }
    RequestPath path = parseRequestPath(request.target);
    if (path.status == PathStatus::BAD_REQUEST) return textResponse(400, "400 bad request\n");
    if (path.status == PathStatus::NOT_FOUND) return notFound();

    // ".../index.html" is served under its folder's name.
    constexpr std::string_view INDEX = "index.html";
    if (path.encodedPath.size() >= INDEX.size() + 1 &&
        std::string_view(path.encodedPath).substr(path.encodedPath.size() - INDEX.size() - 1) == "/index.html")
        return redirect(path.encodedPath.substr(0, path.encodedPath.size() - INDEX.size()), path.query);

    int error = 0;
    auto opened = openBeneath(rootFd, path.relative, &error);
    if (!opened) return openFailed(error);
    std::string name = path.relative;
    if (opened->isDirectory()) {
        if (!path.trailingSlash && !path.relative.empty()) return redirect(path.encodedPath + "/", path.query);
        auto index = openBeneath(opened->fd(), std::string(INDEX), &error);
        if (!index) return openFailed(error);
        if (!index->isRegular()) return notFound();  // no folder listings
        opened = std::move(index);
        name = std::string(INDEX);
    } else if (path.trailingSlash) {
        std::string bare = path.encodedPath;
        while (bare.size() > 1 && bare.back() == '/') bare.pop_back();
        return redirect(bare, path.query);
    }

    const struct stat& st = opened->status();
    uint64_t size = static_cast<uint64_t>(st.st_size);
    std::string lastModified = httpDate(st.st_mtime);

    StaticResponse r;
    r.headOnly = head;
    r.headers.emplace_back("Last-Modified", lastModified);
    r.headers.emplace_back("Accept-Ranges", "bytes");
    if (request.ifModifiedSince) {
        auto since = parseHttpDate(*request.ifModifiedSince);
        if (since && st.st_mtime <= *since) {
            r.status = 304;
            return r;
        }
    }
    r.headers.emplace_back("Content-Type", std::string(contentTypeFor(name)));

    ByteRange range;
    bool rangeApplies = request.range && (!request.ifRange || *request.ifRange == lastModified);
    if (rangeApplies) range = parseRange(*request.range, size);
    if (range.kind == ByteRange::Kind::UNSATISFIABLE) {
        StaticResponse bad = textResponse(416, "416 requested range not satisfiable\n");
        bad.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
        return bad;
    }
    r.hasFile = true;
    if (range.kind == ByteRange::Kind::PART) {
        r.status = 206;
        r.offset = range.first;
        r.length = range.length;
        r.headers.emplace_back("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                                    std::to_string(range.first + range.length - 1) + "/" +
                                                    std::to_string(size));
    } else {
        r.length = size;
    }
    r.file = std::move(*opened);
    return r;
}

}  // namespace wendle
