/*
 * Measures the connection with a ping that a coroutine checks once per frame, and reports through
 * a callback. The busy flag lets one CheckInternetConnection request run at a time.
 */
#include "game/ads/CheckInternetPing_ZQ.h"

#include "engine/registry.h"
#include "engine/settings.h"
#include "engine/time.h"

namespace game {

std::string CheckInternetPing_ZQ::ProbeAddress() {
  return engine::Settings::Get().GetString("network.probe_address", "127.0.0.1");
}

void CheckInternetPing_ZQ::Awake() {
  // The first probe to wake keeps the slot.
  if (!_instance) _instance = this;
}

void CheckInternetPing_ZQ::OnDisable() {
  busy = false;
  tempTime = 0;
}

void CheckInternetPing_ZQ::CheckInternetConnection(Callback callback) {
  // The callback of a dropped request is never called.
  if (busy) return;
  busy = true;
  StartCoroutine(StartPing(ProbeAddress(), std::move(callback)));
}

void CheckInternetPing_ZQ::CheckPing(const std::string& address, Callback callback) {
  StartCoroutine(StartPing(address, std::move(callback)));
}

// The address is taken by value because the coroutine outlives the call that started it.
engine::Routine CheckInternetPing_ZQ::StartPing(std::string address, Callback callback) {
  engine::WaitForEndOfFrame endOfFrame;
  auto ping = std::make_shared<engine::Ping>(address);
  while (!ping->isDone() && tempTime < timeOut) {
    tempTime += engine::Time::deltaTime;
    co_await endOfFrame;
  }
  PingFinished(ping, callback);
}

void CheckInternetPing_ZQ::PingFinished(std::shared_ptr<engine::Ping> ping,
                                        const Callback& callback) {
  float limit = timeOut;
  float waited = tempTime;
  // The state is cleared before the callback runs, so the callback may start a new probe.
  busy = false;
  tempTime = 0;
  // A ping of 119 ms passes and 120 fails; after a timeout the ping's time is not read.
  if (callback) callback(waited < limit && ping->time() <= kMaxPingMs, ping);
}

HAULER_COMPONENT(CheckInternetPing_ZQ) {
  t.Field("timeOut", &CheckInternetPing_ZQ::timeOut)
      .Field("tempTime", &CheckInternetPing_ZQ::tempTime)
      .Field("busy", &CheckInternetPing_ZQ::busy);
}

}  // namespace game
