// Plain string work; no allocation beyond the returned texts.
#include "src/http_util.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstring>

#include "src/ascii.h"

namespace wendle {
namespace {

// Strips only spaces and tabs, from both ends; an all-blank or empty view comes back empty.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Only bare decimal digits: no sign, no blanks, and all of `s` must be consumed. At most 19 digits
// always fits in 64 bits, so overflow cannot occur.
std::optional<uint64_t> parseDigits(std::string_view s) {
    if (s.empty() || s.size() > 19) return std::nullopt;
    uint64_t v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// Indexed by struct tm's tm_wday (0 is Sunday) and tm_mon (0 is January).
const char* const DAYS[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// One to five digits up to 65535. Leading zeros pass ("080" is 80), but an empty text does not.
bool isPort(std::string_view s) {
    auto v = parseDigits(s);
    return v && s.size() <= 5 && *v <= 65535;
}

// inet_pton needs a NUL-terminated string, so `s` is copied into a buffer. Anything of
// INET6_ADDRSTRLEN or more is refused, leaving room for the terminator. `out` is big enough for
// either family.
bool isIp(std::string_view s, int family) {
    if (s.empty() || s.size() >= INET6_ADDRSTRLEN) return false;
    char text[INET6_ADDRSTRLEN];
    std::memcpy(text, s.data(), s.size());
    text[s.size()] = '\0';
    unsigned char out[sizeof(in6_addr)];
    return ::inet_pton(family, text, out) == 1;
}

// "1.2.3.4", "1.2.3.4:80", "::1", "[::1]" or "[::1]:80".
bool isAddress(std::string_view s) {
    if (!s.empty() && s.front() == '[') {
        size_t close = s.find(']');
        if (close == std::string_view::npos || !isIp(s.substr(1, close - 1), AF_INET6)) return false;
        std::string_view rest = s.substr(close + 1);
        return rest.empty() || (rest.front() == ':' && isPort(rest.substr(1)));
    }
    if (isIp(s, AF_INET) || isIp(s, AF_INET6)) return true;
    size_t colon = s.rfind(':');
    return colon != std::string_view::npos && s.find(':') == colon && isIp(s.substr(0, colon), AF_INET) &&
           isPort(s.substr(colon + 1));
}

// ASCII only, independent of locale.
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// reg-name's characters: unreserved, sub-delims and percent escapes.
bool isRegNameChar(char c) {
    return isAlpha(c) || isDigit(c) || std::string_view("-._~!$&'()*+,;=%").find(c) != std::string_view::npos;
}

}  // namespace

// Traces: "chunked" gives CHUNKED; "gzip, chunked" gives two codings with chunked last, so
// UNSUPPORTED; "chunked, chunked" counts two chunked, so UNFRAMED; ", ," counts none, so UNFRAMED.
TransferCoding classifyTransferEncoding(std::string_view list) {
    // Codings in order; empty list elements (", ,") do not count.
    size_t codings = 0, chunked = 0;
    bool lastIsChunked = false;
    for (;;) {
        size_t comma = list.find(',');
        std::string_view element = trim(list.substr(0, comma));
        // A coding's parameters (";q=...") are not part of its name.
        std::string_view name = trim(element.substr(0, element.find(';')));
        if (!element.empty()) {
            ++codings;
            // A chunked element with parameters ("chunked;x=1") does not count as chunked, because
            // its name is shorter than its element.
            lastIsChunked = equalsIgnoringAsciiCase(name, "chunked") && name.size() == element.size();
            if (lastIsChunked) ++chunked;
        }
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    if (!lastIsChunked || chunked != 1) return TransferCoding::UNFRAMED;
    return codings == 1 ? TransferCoding::CHUNKED : TransferCoding::UNSUPPORTED;
}

bool isHostValue(std::string_view value) {
    std::string_view port;
    // Inside brackets only letters, digits, ':' and '.' are checked, not whether they form an
    // address.
    if (!value.empty() && value.front() == '[') {
        size_t close = value.find(']');
        if (close == std::string_view::npos) return false;
        for (char c : value.substr(1, close - 1))
            if (!(isAlpha(c) || isDigit(c) || c == ':' || c == '.')) return false;
        std::string_view rest = value.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') return false;
        port = rest;
    } else {
        // Before the first colon only reg-name characters may appear. After it only digits, so
        // "a:b:c" fails.
        size_t colon = value.find(':');
        for (char c : value.substr(0, colon))
            if (!isRegNameChar(c)) return false;
        if (colon != std::string_view::npos) port = value.substr(colon);
    }
    // `port` keeps its leading ':', which the loop skips. "host:" therefore passes with an empty
    // port.
    if (port.empty()) return true;
    for (char c : port.substr(1))
        if (!isDigit(c)) return false;
    return true;
}

// A scheme is a letter, then letters, digits, '+', '-' or '.', up to a ':'. "/path", "*" and a
// colonless "host" are all false.
bool isAbsoluteForm(std::string_view target) {
    if (target.empty() || !isAlpha(target.front())) return false;
    for (char c : target) {
        if (c == ':') return true;
        if (!(isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.')) return false;
    }
    return false;
}

std::optional<AbsoluteTarget> parseAbsoluteTarget(std::string_view target) {
    size_t colon = target.find(':');
    // `colon` is found whenever isAbsoluteForm holds. The scheme must be http or https in any
    // letter case.
    if (!isAbsoluteForm(target) || target.substr(colon, 3) != "://") return std::nullopt;
    std::string_view scheme = target.substr(0, colon);
    if (!equalsIgnoringAsciiCase(scheme, "http") && !equalsIgnoringAsciiCase(scheme, "https")) return std::nullopt;
    std::string_view rest = target.substr(colon + 3);
    size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    // "http://user@host/" is refused: a name before "@" is how such a target misleads.
    if (authority.empty() || authority.find('@') != std::string_view::npos || !isHostValue(authority) ||
        authority.front() == ':')
        return std::nullopt;
    std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    AbsoluteTarget out;
    out.authority = std::string(authority);
    if (tail.empty() || tail.front() != '/') out.originForm.push_back('/');
    out.originForm.append(tail);
    return out;
}

// Each comma-separated element, trimmed, must be an address. An empty value or a trailing comma
// fails.
bool isAddressList(std::string_view value) {
    for (;;) {
        size_t comma = value.find(',');
        if (!isAddress(trim(value.substr(0, comma)))) return false;
        if (comma == std::string_view::npos) return true;
        value.remove_prefix(comma + 1);
    }
}

bool originAllowed(std::optional<std::string_view> origin, std::string_view host) {
    if (!origin) return true;
    // scheme "://" [userinfo "@"] host [":" port] [path...]
    std::string_view o = *origin;
    size_t scheme = o.find("://");
    if (scheme == std::string_view::npos) return false;
    std::string_view rest = o.substr(scheme + 3);
    size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority = authority.substr(at + 1);
    if (authority.empty()) return false;
    return equalsIgnoringAsciiCase(authority, host);
}

std::string httpDate(std::time_t t) {
    struct tm tm {};
    gmtime_r(&t, &tm);
    char buf[64];
    // The modulo keeps both indices within their tables.
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", DAYS[tm.tm_wday % 7], tm.tm_mday,
                  MONTHS[tm.tm_mon % 12], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

// Formats are tried in order, and the first that consumes the whole trimmed text wins. timegm
// reads the fields as UTC.
std::optional<std::time_t> parseHttpDate(std::string_view text) {
    static const char* const FORMATS[] = {
        "%a, %d %b %Y %H:%M:%S GMT",  // IMF-fixdate
        "%A, %d-%b-%y %H:%M:%S GMT",  // RFC 850
        "%a %b %e %H:%M:%S %Y",       // asctime
    };
    // Copied into a std::string because strptime needs a NUL-terminated string.
    std::string s(trim(text));
    for (const char* format : FORMATS) {
        struct tm tm {};
        const char* end = ::strptime(s.c_str(), format, &tm);
        if (end && *end == '\0') return ::timegm(&tm);
    }
    return std::nullopt;
}

// Traces for size 1000: "bytes=-200" gives first 800, length 200; "bytes=-5000" gives first 0,
// length 1000; "bytes=500-2000" clamps to first 500, length 500; "bytes=1000-" is UNSATISFIABLE;
// "bytes=5-3" is WHOLE.
ByteRange parseRange(std::string_view header, uint64_t size) {
    ByteRange whole;
    std::string_view h = trim(header);
    if (h.size() < 6 || !equalsIgnoringAsciiCase(h.substr(0, 6), "bytes=")) return whole;
    std::string_view spec = trim(h.substr(6));
    if (spec.find(',') != std::string_view::npos) return whole;  // several ranges: send it all
    size_t dash = spec.find('-');
    if (dash == std::string_view::npos) return whole;
    std::string_view a = trim(spec.substr(0, dash)), b = trim(spec.substr(dash + 1));
    ByteRange out;
    out.kind = ByteRange::Kind::PART;
    if (a.empty()) {  // the last n bytes
        auto n = parseDigits(b);
        if (!n) return whole;
        if (*n == 0 || size == 0) return ByteRange{ByteRange::Kind::UNSATISFIABLE, 0, 0};
        out.length = std::min(*n, size);
        out.first = size - out.length;
        return out;
    }
    auto first = parseDigits(a);
    if (!first) return whole;
    std::optional<uint64_t> last;
    if (!b.empty()) {
        last = parseDigits(b);
        if (!last || *last < *first) return whole;
    }
    if (*first >= size) return ByteRange{ByteRange::Kind::UNSATISFIABLE, 0, 0};
    // size - 1 cannot wrap: first < size means size is at least 1.
    uint64_t end = last ? std::min(*last, size - 1) : size - 1;
    out.first = *first;
    out.length = end - *first + 1;
    return out;
}

}  // namespace wendle
