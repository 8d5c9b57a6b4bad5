// Random bytes as what an ICMP socket hands over: never a read outside them, and only a message
// that is an echo reply with the ping's sequence (and, behind an IP header, its identifier) is
// taken as the answer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/net/icmp_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the socket kind; the message follows in a buffer of its exact length,
  // so a read past its end is caught.
  bool raw = data[0] & 1;
  std::vector<unsigned char> message(data + 1, data + size);
  const std::uint16_t sequence = 0x0102, ident = 0x0304;
  if (engine::IsEchoReply(message.data(), message.size(), raw, sequence, ident)) {
    std::size_t at = raw ? std::size_t(message[0] & 0x0f) * 4 : 0;
    if (at + 8 > message.size()) std::abort();
    if (message[at] != 0) std::abort();  // ICMP type 0, echo reply
    if (message[at + 6] != 0x01 || message[at + 7] != 0x02) std::abort();
    if (raw && (message[at + 4] != 0x03 || message[at + 5] != 0x04)) std::abort();
  }
  return 0;
}
