#include "game/frontend/Data.h"

#include <climits>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/statics.h"
#include "game/core/PrefsManager.h"

namespace game {
namespace {

// A balance near the top of int stays there instead of wrapping to a negative one.
void AddCoins(int amount) {
  long long sum = (long long)PrefsManager::GetCoinsValue() + amount;
  PrefsManager::SetCoinsValue(sum > INT_MAX ? INT_MAX : int(sum));
}

// The video offers panel belongs to the menu scene; it is reached by type name so that the
// payout does not depend on the menu's code.
void CountOfferVideo() {
  engine::Component* panel = nullptr;
  engine::Engine::Get().VisitObjects([&](engine::GameObject& g) {
    if (panel || !g.activeInHierarchy()) return;
    for (auto& c : g.components())
      if (c->enabled() && c->typeName() == "StoreScript") {
        panel = c.get();
        return;
      }
  });
  if (panel) engine::CallOperation(*panel, "WatchStatus");
}

}  // namespace

void Data::RewardedAdWatched() {
  engine::LogDebug("Reward Received");
  if (AdType == 3) AddCoins(1000);
  if (AdType == 2) AddCoins(500);
  if (AdType == 4) {
    AddCoins(1000);
    OnRewardedUser.Invoke();
  }
  if (AdType == 6) CountOfferVideo();
}

void Data::Start() {
  engine::DontDestroyOnLoad(gameObject());
}

HAULER_COMPONENT(Data) {}

[[maybe_unused]] const bool kStatics = [] {
  engine::RegisterStatic(
      "Data", "AdType", [] { return engine::ValueText(Data::AdType); },
      [](const std::string& v) { return engine::StaticIntFrom(v, Data::AdType); });
  return true;
}();

}  // namespace game
