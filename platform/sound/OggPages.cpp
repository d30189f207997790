// The walk over Ogg page headers; see OggPages.h.
#include "platform/sound/OggPages.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// An Ogg page: "OggS", version, flags, granule position (8), serial number (4),
// sequence number (4), checksum (4), segment count, then the segment sizes and the body.
constexpr size_t HEADER_BYTES = 27;
constexpr uint8_t FIRST_PAGE = 0x02;
constexpr uint8_t LAST_PAGE = 0x04;

uint32_t readU32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

}  // namespace

std::optional<std::string> oggEndsEarly(std::span<const uint8_t> bytes) {
    const auto stopsInside = [&](size_t page) {
        return "it stops after " + std::to_string(bytes.size()) + " bytes, inside its page " +
               std::to_string(page);
    };
    std::vector<uint32_t> open;  // serial numbers of the streams begun and not yet ended
    size_t at = 0;
    size_t page = 0;
    while (at < bytes.size()) {
        ++page;
        const size_t left = bytes.size() - at;
        const uint8_t* head = bytes.data() + at;
        if (std::memcmp(head, "OggS", std::min(left, size_t(4))) != 0) return std::nullopt;
        if (left < HEADER_BYTES) return stopsInside(page);
        const size_t segments = head[26];
        if (left < HEADER_BYTES + segments) return stopsInside(page);
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += head[HEADER_BYTES + i];
        const size_t whole = HEADER_BYTES + segments + body;
        if (left < whole) return stopsInside(page);
        const uint8_t flags = head[5];
        const uint32_t serial = readU32(head + 14);
        if (flags & FIRST_PAGE) open.push_back(serial);
        if (flags & LAST_PAGE) std::erase(open, serial);
        at += whole;
    }
    if (!open.empty())
        return "it stops after " + std::to_string(bytes.size()) + " bytes, at the end of its page " +
               std::to_string(page) + ", before the stream's last page";
    return std::nullopt;
}

}  // namespace platform
