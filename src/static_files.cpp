// Status texts follow the common file servers: "404 page not found" as plain text.
// Redirects name their target relative to the request, as those servers do: "./"
// for ".../index.html", "name/" for a folder asked without its slash, "../name"
// for a file asked with one.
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
// descriptors, which says nothing of the file and will pass. Then the connection
// closes too: kept open, it would hold a descriptor while others wait for one.
StaticResponse openFailed(int error) {
    if (error != EMFILE && error != ENFILE) return notFound();
    StaticResponse r = textResponse(503, "503 service unavailable\n");
    r.headers.emplace_back("Retry-After", "1");
    r.closes = true;
    return r;
}

// The characters a Location may carry as they are; the rest (quotes, angle
// brackets, spaces, bytes over 127) go out percent-escaped, as a client would send them.
bool isUriChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("-._~!$&'()*+,;=:@/?%").find(c) != std::string_view::npos;
}

std::string uriEscaped(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        if (isUriChar(c)) {
            out.push_back(c);
        } else {
            auto b = static_cast<unsigned char>(c);
            out += {'%', HEX[b >> 4], HEX[b & 15]};
        }
    }
    return out;
}

std::string htmlEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

// Every Location is a path relative to the request's own, never an absolute one:
// a path as sent may begin "//name", which a client would take for another host.
// `relative` must not begin with "/"; a first segment with a colon in it would read
// as a scheme, so it is put behind "./".
StaticResponse redirect(std::string relative, const std::string& query) {
    std::string_view first = std::string_view(relative).substr(0, relative.find('/'));
    if (relative.empty() || first.find(':') != std::string_view::npos) relative = std::string("./").append(relative);
    std::string location = uriEscaped(relative);
    if (!query.empty()) location.append(1, '?').append(uriEscaped(query));
    StaticResponse r;
    r.status = 301;
    r.headers.emplace_back("Location", location);
    r.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
    r.body = "<a href=\"" + htmlEscaped(location) + "\">Moved Permanently</a>.\n";
    return r;
}

// A "." segment as a client's URL rules see one: "." or its escaped form "%2e".
bool isDotSegment(std::string_view s) { return s == "." || s == "%2e" || s == "%2E"; }

// A file asked for with a slash after its name ("/a/f.txt/", "/a/f.txt//",
// "/a/f.txt%2F"): the way from the folder the client resolves against (the sent
// path up to its last "/") back to the file, "../f.txt" and the like. A client
// removes "." segments, escaped or not, as it resolves, so those take no "../".
std::string wayBackToFile(std::string_view encodedPath) {
    std::vector<std::string_view> segments;
    for (size_t start = 1;;) {
        size_t slash = encodedPath.find('/', start);
        segments.push_back(encodedPath.substr(start, slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    auto stripped = [](std::string_view s) {
        while (s.size() >= 3 && s[s.size() - 3] == '%' && s[s.size() - 2] == '2' && (s.back() == 'F' || s.back() == 'f'))
            s.remove_suffix(3);
        return s;
    };
    // The file's own segment: the last one that names something here ("%2e%2F"
    // decodes to "./", which names nothing).
    size_t name = segments.size();
    while (name > 0 && (stripped(segments[name - 1]).empty() || isDotSegment(stripped(segments[name - 1])))) --name;
    if (name == 0) return "./";
    --name;
    std::string way;
    if (name + 1 < segments.size()) {
        way = "../";
        for (size_t i = name + 1; i + 1 < segments.size(); ++i)
            if (!isDotSegment(segments[i])) way += "../";
    }
    return way + std::string(stripped(segments[name]));
}

}  // namespace

StaticResponse serveStatic(int rootFd, const StaticRequest& request) {
    if (request.method != "GET" && request.method != "HEAD") {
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
        return redirect("./", path.query);

    int error = 0;
    auto opened = openBeneath(rootFd, path.relative, &error);
    if (!opened) return openFailed(error);
    std::string name = path.relative;
    if (opened->isDirectory()) {
        if (!path.trailingSlash && !path.relative.empty()) {
            const std::string& sent = path.encodedPath;
            return redirect(sent.substr(sent.rfind('/') + 1) + "/", path.query);
        }
        auto index = openBeneath(opened->fd(), std::string(INDEX), &error);
        if (!index) return openFailed(error);
        if (!index->isRegular()) return notFound();  // no folder listings
        opened = std::move(index);
        name = path.relative.empty() ? std::string(INDEX) : path.relative + "/" + std::string(INDEX);
    } else if (path.trailingSlash) {
        return redirect(wayBackToFile(path.encodedPath), path.query);
    }

    const struct stat& st = opened->status();
    uint64_t size = static_cast<uint64_t>(st.st_size);
    std::string lastModified = httpDate(st.st_mtime);

    StaticResponse r;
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
    r.path = "/" + name;
    return r;
}

}  // namespace wendle
