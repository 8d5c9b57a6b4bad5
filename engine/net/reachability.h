#pragma once
// Whether the machine has a network: an interface that is up and running with a route that does
// not go over loopback. The setting "network.reachable" (auto / on / off) forces the answer.
namespace engine {

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};

// The answer the game acts on, read afresh at each call.
NetworkReachability InternetReachability();

// What the interfaces and routing table say, ignoring the setting.
bool InterfacesReachable();

}  // namespace engine
