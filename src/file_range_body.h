// A response body that is a stretch of an open file: `length` bytes from `offset`,
// read a piece at a time as the response is written, so that a large file or range
// never sits in memory. The body is exactly `length` bytes, whatever the file holds:
// when the file comes up short (it shrank while it was sent) the write fails with
// http::error::short_read rather than end early, and the connection must close.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "src/net.h"
#include "src/static_path.h"

namespace wendle {

struct FileRangeBody {
    struct value_type {
        OpenedPath file;
        uint64_t offset = 0;
        uint64_t length = 0;
    };

    static uint64_t size(const value_type& body) { return body.length; }

    class writer {
    public:
        using const_buffers_type = net::const_buffer;

        template <bool isRequest, class Fields>
        writer(const http::header<isRequest, Fields>&, const value_type& body) : _body(body) {}

        void init(error_code& ec) { ec = {}; }
        boost::optional<std::pair<const_buffers_type, bool>> get(error_code& ec);

    private:
        const value_type& _body;
        uint64_t _sent = 0;
        std::array<char, 16 * 1024> _buffer;
    };
};

}  // namespace wendle
