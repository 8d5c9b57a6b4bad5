#pragma once
// One round trip to an IPv4 address, polled without blocking: an ICMP echo on an unprivileged
// ICMP datagram socket, else on a raw socket where the process may open one. Where neither is
// allowed (an ordinary user on a system whose net.ipv4.ping_group_range admits nobody) it times a
// TCP connection attempt to the address's port "network.probe_port" (53, the resolver's): an
// accepted or a refused connection both answer in one round trip. The round trip is in whole ms;
// the method used is logged once a run. "network.ping_method" = "tcp" always uses the TCP attempt.
// A browser has no ICMP: there the round trip is that of a small request to the page's own
// origin (Method::Origin), whatever the address.
//
// The setting "network.ping_ms" (>= 0) replaces the real echo with a simulated answer that
// arrives after that many milliseconds of frame time and reports exactly that round trip, so
// scripts can reach any time-out edge repeatably.
#include <chrono>
#include <string>

namespace engine {

class Ping {
 public:
  explicit Ping(std::string address);
  ~Ping();
  Ping(const Ping&) = delete;
  Ping& operator=(const Ping&) = delete;

  // Checks the socket for the answer; true once it came.
  bool isDone();
  // Round trip in whole milliseconds; -1 until done.
  int time() const { return time_; }
  const std::string& ip() const { return ip_; }

  enum class Method { Datagram, Raw, Tcp, Simulated, Origin, None };
  Method method() const { return method_; }
  // Tests: polls for the answer for at most `maxMs` of real time (blocking).
  bool WaitForAnswer(int maxMs);

 private:
  void Send(unsigned addr);
  void Receive();
  void Connect(unsigned addr);
  void CheckConnect();
  void Answered();
  std::string ip_;
  Method method_ = Method::None;
  int fd_ = -1;
  unsigned short ident_ = 0;
  unsigned short sequence_ = 0;
  std::chrono::steady_clock::time_point sent_;
  float simulatedDue_ = 0;  // Time::unscaledTime of the simulated answer
  int simulatedMs_ = -1;
  int time_ = -1;
  bool done_ = false;
};

}  // namespace engine
