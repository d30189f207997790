// Kept out of the network library's sources: <linux/tcp.h>, which has the field,
// clashes with the C library's <netinet/tcp.h>, which Asio includes.
#include "src/tcp_acknowledged.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstddef>

namespace wendle {

std::optional<uint64_t> bytesAcknowledged(int socketFd) {
    struct tcp_info info {};
    socklen_t length = sizeof info;
    if (::getsockopt(socketFd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return std::nullopt;
    // An older kernel fills a shorter structure.
    if (length < offsetof(struct tcp_info, tcpi_bytes_acked) + sizeof info.tcpi_bytes_acked) return std::nullopt;
    return info.tcpi_bytes_acked;
}

}  // namespace wendle
