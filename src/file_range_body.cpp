/*
 * Each get() call preads the next piece of the range into the writer's 16 KiB buffer at offset
 * plus bytes already sent, and returns that piece with a flag that stays true until length bytes
 * are out.
 */
#include "src/file_range_body.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace wendle {

boost::optional<std::pair<FileRangeBody::writer::const_buffers_type, bool>> FileRangeBody::writer::get(error_code& ec) {
    if (_sent == _body.length) {
        ec = {};
        return boost::none;
    }
    const size_t want = static_cast<size_t>(std::min<uint64_t>(_buffer.size(), _body.length - _sent));
    ssize_t n = 0;
    do {
        n = ::pread(_body.file.fd(), _buffer.data(), want, static_cast<off_t>(_body.offset + _sent));
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        ec = error_code(errno, boost::system::system_category());
        return boost::none;
    }
    // A zero-byte read before length is reached means the file ended early; failing keeps the body
    // exactly length bytes.
    if (n == 0) {
        ec = http::error::short_read;
        return boost::none;
    }
    _sent += static_cast<uint64_t>(n);
    ec = {};
    return std::make_pair(const_buffers_type(_buffer.data(), static_cast<size_t>(n)), _sent < _body.length);
}

}  // namespace wendle
