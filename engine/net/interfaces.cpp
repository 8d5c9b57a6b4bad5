// Whether the machine's interfaces and routing tables offer a way out (the desktop answer).
#include <ifaddrs.h>
#include <net/if.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/net/reachability.h"

namespace engine {
namespace {

std::set<std::string> UpInterfaces() {
  std::set<std::string> up;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return up;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    unsigned flags = a->ifa_flags;
    if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK))
      up.insert(a->ifa_name);
  }
  freeifaddrs(list);
  return up;
}

// Interface names that carry a route, from the kernel's IPv4 and IPv6 routing tables.
std::set<std::string> RoutedInterfaces() {
  std::set<std::string> routed;
  std::ifstream v4("/proc/net/route");
  std::string line;
  std::getline(v4, line);  // header
  while (std::getline(v4, line)) {
    std::istringstream in(line);
    std::string name;
    if (in >> name) routed.insert(name);
  }
  std::ifstream v6("/proc/net/ipv6_route");
  while (std::getline(v6, line)) {
    std::istringstream in(line);
    std::string field, name;
    for (int i = 0; i < 10 && in >> field; ++i) name = field;  // the tenth field is the device
    if (!name.empty()) routed.insert(name);
  }
  return routed;
}

}  // namespace

bool InterfacesReachable() {
  std::set<std::string> routed = RoutedInterfaces();
  for (const std::string& name : UpInterfaces())
    if (name != "lo" && routed.count(name)) return true;
  return false;
}

}  // namespace engine
