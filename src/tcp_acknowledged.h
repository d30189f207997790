// How much of what was sent on a TCP socket the peer has acknowledged: a count that
// only grows, whoever writes and whenever, so that a watch can read it at any time.
#pragma once

#include <cstdint>
#include <optional>

namespace wendle {

// The bytes the peer has acknowledged since the connection began (the kernel's
// tcpi_bytes_acked, Linux 4.1 on); none when the kernel cannot tell.
std::optional<uint64_t> bytesAcknowledged(int socketFd);

}  // namespace wendle
