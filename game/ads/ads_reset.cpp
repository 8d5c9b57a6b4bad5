// A reset engine is a new run for the ad code too: its class-wide values start over.
#include "engine/engine.h"
#include "game/ads/AdMob_ZQ.h"
#include "game/ads/AdsIds_ZQ.h"
#include "game/ads/Lovin_ZQ.h"
#include "game/frontend/Data.h"

namespace game {
namespace {

[[maybe_unused]] const bool kHooked = [] {
  engine::Engine::Get().hooks.reset.push_back([] {
    AdsIds_ZQ::ResetStatics();
    AdMob_ZQ::ResetStatics();
    Lovin_ZQ::sdkKey.clear();
    Data::AdType = 0;
    Data::OnRewardedUser.Clear();
  });
  return true;
}();

}  // namespace
}  // namespace game
