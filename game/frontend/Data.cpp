#include "game/frontend/Data.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/statics.h"
#include "game/core/Coins.h"

namespace game {
namespace {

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
  if (AdType == 3) AddToCoinBalance(1000);
  if (AdType == 2) AddToCoinBalance(500);
  if (AdType == 4) {
    AddToCoinBalance(1000);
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
