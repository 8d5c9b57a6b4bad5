#pragma once
// The connectivity probe every ad point asks: one ping to the probe address (the setting
// "network.probe_address", default 127.0.0.1), waited for in game time.
#include <functional>
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/net/ping.h"
#include "engine/routine.h"

namespace game {

class CheckInternetPing_ZQ : public engine::Component {
 public:
  using Callback = std::function<void(bool ok, std::shared_ptr<engine::Ping> ping)>;

  static inline engine::Ref<CheckInternetPing_ZQ> _instance;

  float timeOut = 1.0f;
  float tempTime = 0;
  bool busy = false;

  void Awake() override;
  // A probe stopped by deactivation never finishes; without this every later request would be
  // dropped for the rest of the scene.
  void OnDisable() override;

  void CheckInternetConnection(Callback callback);
  void CheckPing(const std::string& address, Callback callback);
  engine::Routine StartPing(std::string address, Callback callback);
  void PingFinished(std::shared_ptr<engine::Ping> ping, const Callback& callback);

  // The longest round trip that still counts as online.
  static constexpr int kMaxPingMs = 119;
  static std::string ProbeAddress();
};

}  // namespace game
