/*
 * Measures a round trip to an IPv4 address without blocking the frame. The constructor chooses a
 * method and sends at once: a simulated delay if one is set, else an ICMP echo on a datagram or
 * raw socket, else a TCP connection attempt. After that, isDone polls the socket, and the first
 * valid answer is timed and closes it. For a real ping, fd_ at -1 with done_ still false means
 * that it has failed for good.
 */
#include "engine/net/ping.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "engine/log.h"
#include "engine/net/icmp_reply.h"
#include "engine/settings.h"
#include "engine/time.h"

namespace engine {
namespace {

// Shared by all pings of the process, so replies to two running at once can be told apart; it
// wraps to 0 after 65535.
std::atomic<unsigned short> g_sequence{0};
std::atomic<int> g_loggedMethod{-1};

const char* MethodName(Ping::Method m) {
  switch (m) {
    case Ping::Method::Datagram:
      return "an ICMP echo on a datagram socket";
    case Ping::Method::Raw:
      return "an ICMP echo on a raw socket";
    case Ping::Method::Tcp:
      return "a TCP connection attempt";
    default:
      return "nothing";
  }
}

// Once a run, and again only if the method changes (a setting changed).
void LogMethodOnce(Ping::Method m, const std::string& why) {
  // The exchange stores and compares in one step, so threads logging the same method together
  // write one line.
  if (g_loggedMethod.exchange(int(m)) == int(m)) return;
  LogInfo(std::string("ping: round trips measured with ") + MethodName(m) + why);
}

// 0 or a refused connection: the far end answered.
bool Answers(int error) {
  // A refusal is a reply too, so it times the trip as well as an accepted connection does.
  return error == 0 || error == ECONNREFUSED;
}

// The Internet checksum: adds big-endian 16-bit words, pads an odd last byte with zero, folds the
// carries back in and inverts. A sum of 0x12345 folds to 0x2345 + 1 = 0x2346. The result is in
// network order, ready to store.
unsigned short Checksum(const unsigned char* data, size_t size) {
  unsigned long sum = 0;
  for (size_t i = 0; i + 1 < size; i += 2) sum += (unsigned(data[i]) << 8) | data[i + 1];
  if (size & 1) sum += unsigned(data[size - 1]) << 8;
  while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
  return htons(static_cast<unsigned short>(~sum & 0xffff));
}

}  // namespace

Ping::Ping(std::string address) : ip_(std::move(address)) {
  int simulated = Settings::Get().GetInt("network.ping_ms", -1);
  if (simulated >= 0) {
    method_ = Method::Simulated;
    simulatedMs_ = simulated;
    // A setting of 80 falls due 0.08 s from now, and time_ then reads exactly 80 however late the
    // poll comes.
    simulatedDue_ = Time::unscaledTime + float(simulated) / 1000.0f;
    return;
  }
  in_addr addr{};
  // Only numeric addresses parse; host names are not looked up. fd_ stays -1, so isDone keeps
  // returning false.
  if (inet_pton(AF_INET, ip_.c_str(), &addr) != 1) {
    LogError("ping: '" + ip_ + "' is not an IPv4 address; the ping never completes");
    return;
  }
  const bool tcpOnly = Settings::Get().GetString("network.ping_method", "auto") == "tcp";
  if (!tcpOnly) {
    // The datagram kind comes first because a raw socket needs extra privileges. Non-blocking mode
    // keeps isDone from stalling a frame.
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd_ >= 0) {
      method_ = Method::Datagram;
    } else {
      fd_ = socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
      if (fd_ >= 0) method_ = Method::Raw;
    }
  }
  if (fd_ >= 0) {
    LogMethodOnce(method_, "");
    Send(addr.s_addr);
    return;
  }
  // Built before anything is logged or connected, while errno still holds the raw socket's
  // failure.
  std::string why =
      tcpOnly ? std::string(" (network.ping_method is \"tcp\")")
              : std::string(" (no ICMP socket allowed here: ") + std::strerror(errno) + ")";
  method_ = Method::Tcp;
  LogMethodOnce(method_, why);
  Connect(addr.s_addr);
}

Ping::~Ping() {
  // Every path that closes the socket earlier sets fd_ to -1, so a descriptor number that has
  // since been reused is not closed here.
  if (fd_ >= 0) close(fd_);
}

void Ping::Send(unsigned addr) {
  sequence_ = ++g_sequence;
  ident_ = static_cast<unsigned short>(getpid() & 0xffff);
  unsigned char packet[sizeof(icmphdr) + 16] = {};
  auto* h = reinterpret_cast<icmphdr*>(packet);
  h->type = ICMP_ECHO;
  h->un.echo.id = htons(ident_);  // the kernel puts its own on a datagram socket
  h->un.echo.sequence = htons(sequence_);
  std::memcpy(packet + sizeof(icmphdr), "hauler-probe....", 16);
  h->checksum = 0;
  // Computed last, with its own field at zero: changing the packet after this would make the
  // receiver drop it.
  h->checksum = Checksum(packet, sizeof packet);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = addr;
  sent_ = std::chrono::steady_clock::now();
  if (sendto(fd_, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0) {
    LogWarning("ping: cannot send to " + ip_ + " (" + std::strerror(errno) +
               "); the ping never completes");
    close(fd_);
    fd_ = -1;
  }
}

void Ping::Connect(unsigned addr) {
  int port = Settings::Get().GetInt("network.probe_port", 53);
  if (port < 1 || port > 65535) {
    LogWarning("Setting 'network.probe_port' should be 1..65535; using 53");
    port = 53;
  }
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    LogWarning(std::string("ping: no TCP socket (") + std::strerror(errno) +
               "); the ping never completes");
    return;
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<unsigned short>(port));
  to.sin_addr.s_addr = addr;
  sent_ = std::chrono::steady_clock::now();
  if (connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 || Answers(errno)) {
    Answered();  // loopback answers inside the call
  } else if (errno != EINPROGRESS) {
    LogWarning("ping: cannot connect to " + ip_ + ":" + std::to_string(port) + " (" +
               std::strerror(errno) + "); the ping never completes");
    close(fd_);
    fd_ = -1;
  }
}

void Ping::CheckConnect() {
  pollfd pf{fd_, POLLOUT, 0};
  // The zero timeout makes this a glance: the socket turns writable, or reports an error, once the
  // attempt has ended either way.
  if (poll(&pf, 1, 0) <= 0) return;
  int error = 0;
  socklen_t size = sizeof error;
  // Being writable does not mean connected; SO_ERROR tells success from refusal or failure.
  if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
  if (Answers(error)) {
    Answered();
    return;
  }
  // Unreachable network or host, or the like: no answer, as a lost echo would be.
  close(fd_);
  fd_ = -1;
}

void Ping::Answered() {
  // The clock stops when the answer is noticed, so time_ includes any delay until the caller's
  // next poll.
  auto rtt = std::chrono::steady_clock::now() - sent_;
  time_ = int(std::chrono::duration_cast<std::chrono::milliseconds>(rtt).count());
  done_ = true;
  close(fd_);
  fd_ = -1;
}

void Ping::Receive() {
  unsigned char buffer[1500];
  for (;;) {
    ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n < 0) return;  // nothing (more) waiting
    // Skips foreign messages instead of returning, so a matching reply queued behind them is found
    // in the same call.
    if (!IsEchoReply(buffer, size_t(n), method_ == Method::Raw, sequence_, ident_)) continue;
    Answered();
    return;
  }
}

bool Ping::isDone() {
  if (done_) return true;
  if (method_ == Method::Simulated) {
    if (Time::Reached(Time::unscaledTime, simulatedDue_)) {
      time_ = simulatedMs_;
      done_ = true;
    }
    return done_;
  }
  if (fd_ >= 0) {
    if (method_ == Method::Tcp)
      CheckConnect();
    else
      Receive();
  }
  return done_;
}

bool Ping::WaitForAnswer(int maxMs) {
  // There is no socket to sleep on in these cases, so the state is checked once without waiting.
  if (method_ == Method::Simulated || fd_ < 0) return isDone();
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
  // The time left is worked out anew each round, so unrelated packets that wake the poll cannot
  // stretch the wait past maxMs. A failed ping ends the loop early through fd_; one that merely
  // runs out of time stays open, and a later isDone can still complete it.
  while (!isDone() && fd_ >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd pf{fd_, short(method_ == Method::Tcp ? POLLOUT : POLLIN), 0};
    poll(&pf, 1, int(left.count()));
  }
  return done_;
}

}  // namespace engine
