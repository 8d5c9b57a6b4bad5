#pragma once
// Whether bytes read from an ICMP socket are the echo reply a ping waits for. They come from the
// network, so every length is checked before it is trusted.
#include <cstddef>
#include <cstdint>

namespace engine {

// `withIpHeader`: a raw socket hands over the IP header too (and every ICMP message that reaches
// the machine, so the identifier must match as well); a datagram socket gives the ICMP message
// alone, with the kernel's own identifier.
bool IsEchoReply(const unsigned char* data, std::size_t size, bool withIpHeader,
                 std::uint16_t sequence, std::uint16_t ident);

}  // namespace engine
