/*
 * Steps over the IP header if there is one, then compares the message's type, sequence and, where
 * needed, identifier.
 */
#include "engine/net/icmp_reply.h"

#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>

#include <cstring>

namespace engine {

bool IsEchoReply(const unsigned char* data, std::size_t size, bool withIpHeader,
                 std::uint16_t sequence, std::uint16_t ident) {
  if (withIpHeader) {
    if (size < sizeof(iphdr)) return false;
    // The low four bits: 0x45 gives 5 words, so 20 bytes.
    std::size_t header = std::size_t(data[0] & 0x0f) * 4;  // the header length, in 32-bit words
    if (header < sizeof(iphdr) || header > size) return false;
    data += header;
    size -= header;
  }
  if (size < sizeof(icmphdr)) return false;
  icmphdr h;
  // Copied because the bytes may not be aligned for the struct.
  std::memcpy(&h, data, sizeof h);
  if (h.type != ICMP_ECHOREPLY || ntohs(h.un.echo.sequence) != sequence) return false;
  return !withIpHeader || ntohs(h.un.echo.id) == ident;
}

}  // namespace engine
