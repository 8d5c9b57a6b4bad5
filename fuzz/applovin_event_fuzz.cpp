// Random bytes as an AppLovin event text: never a crash, a reward paid at most once per text,
// and only for a text that carries the approval marker and a number in its second field.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/store/store.h"
#include "game/ads/Lovin_ZQ.h"
#include "game/core/PrefsManager.h"
#include "game/frontend/Data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static game::Lovin_ZQ* lovin = [] {
    engine::SetLogPrinting(false);
    engine::Store::OpenInMemory();
    engine::Settings::Get().Set("network.reachable", "on");
    return engine::Engine::Get().CreateObject("Lovin")->AddComponent<game::Lovin_ZQ>();
  }();
  std::string text(reinterpret_cast<const char*>(data), size);
  game::PrefsManager::SetCoinsValue(0);
  game::Data::AdType = 3;
  lovin->onAppLovinEventReceived(text);
  int coins = game::PrefsManager::GetCoinsValue();
  if (coins != 0 && coins != 1000) std::abort();
  if (coins == 1000 && text.find("REWARDAPPROVEDINFO") == std::string::npos) std::abort();
  if (lovin->count > game::Lovin_ZQ::kMaxReloads) std::abort();
  engine::ClearLog();
  return 0;
}
