// Small HTTP rules kept apart from the HTTP library so that tests and fuzz targets
// reach them directly: the WebSocket origin check, forwarded addresses, HTTP dates,
// byte ranges, and the framing rules a request must keep (Transfer-Encoding, Host,
// absolute-form targets).
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace wendle {

// The upgrade's origin check: no Origin header (none) is accepted, and so is an
// Origin whose host part (host and port as written there) equals Host, compared
// without regard to ASCII letter case. Everything else is refused.
bool originAllowed(std::optional<std::string_view> origin, std::string_view host);

// An X-Forwarded-For value that is nothing but addresses: IPv4 or IPv6 literals
// (an IPv6 one may be bracketed, and either may carry a ":port" then), separated
// by commas with optional spaces or tabs around them.
bool isAddressList(std::string_view value);

// "Sun, 06 Nov 1994 08:49:37 GMT".
std::string httpDate(std::time_t t);
// The three date forms HTTP allows (IMF-fixdate, RFC 850, asctime); none if unreadable.
std::optional<std::time_t> parseHttpDate(std::string_view text);

// One "Range" header against a file of `size` bytes.
struct ByteRange {
    enum class Kind { WHOLE, PART, UNSATISFIABLE } kind = Kind::WHOLE;
    uint64_t first = 0;   // PART: first byte
    uint64_t length = 0;  // PART: number of bytes
};
// A single "bytes=a-b", "bytes=a-" or "bytes=-n" gives PART (or UNSATISFIABLE when
// it starts past the end, or asks for the last 0 bytes). Anything else — several
// ranges, another unit, bad syntax — is ignored: WHOLE.
ByteRange parseRange(std::string_view header, uint64_t size);

// A request's Transfer-Encoding list (every field line of it, joined with commas).
// CHUNKED: "chunked" alone, the one coding whose body this server can delimit.
// UNSUPPORTED: "chunked" last, after codings this server does not decode (answer
// 501). UNFRAMED: anything else (no "chunked" at the end, "chunked" twice, an empty
// list): the body's end cannot be known, so nothing after the header may be read as
// a request (answer 400 and close).
enum class TransferCoding { CHUNKED, UNSUPPORTED, UNFRAMED };
TransferCoding classifyTransferEncoding(std::string_view list);

// A Host value: host (a name, an IPv4 address or a bracketed IPv6 one) and an
// optional ":port"; empty is allowed.
bool isHostValue(std::string_view value);

// An absolute-form request target, "http://host:port/path?query" (as sent to a
// proxy), split into its authority and the origin-form target it names ("/path?query",
// "/" for an empty path).
struct AbsoluteTarget {
    std::string authority;
    std::string originForm;
};
// True when the target begins with a URI scheme and ":" (it is not origin-form).
bool isAbsoluteForm(std::string_view target);
// None for anything but an http or https URI with a host and no user information.
std::optional<AbsoluteTarget> parseAbsoluteTarget(std::string_view target);

}  // namespace wendle
