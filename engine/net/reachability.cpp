/*
 * Lets a setting force the reachability answer, asking the interfaces only when it is auto or
 * unrecognised.
 */
#include "engine/net/reachability.h"

#include <string>

#include "engine/log.h"
#include "engine/settings.h"

namespace engine {

NetworkReachability InternetReachability() {
  std::string mode = Settings::Get().GetString("network.reachable", "auto");
  if (mode == "on") return NetworkReachability::ReachableViaLocalAreaNetwork;
  if (mode == "off") return NetworkReachability::NotReachable;
  if (mode != "auto") {
    // Keeps the last bad value, so repeated calls log it once; a different bad value logs again.
    static std::string warned;
    if (warned != mode) {
      warned = mode;
      LogWarning("Setting 'network.reachable' should be auto, on or off, not '" + mode +
                 "'; using auto");
    }
  }
  return InterfacesReachable() ? NetworkReachability::ReachableViaLocalAreaNetwork
                               : NetworkReachability::NotReachable;
}

}  // namespace engine
