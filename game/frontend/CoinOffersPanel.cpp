/*
 * Stores the chosen offer's number in Data::AdType and then asks the rewarded-ads controller for a
 * video. The number goes in first, so it is already set when ShowRewardedAd runs.
 */
#include "game/frontend/CoinOffersPanel.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "game/ads/RewardedAdsController.h"
#include "game/frontend/Data.h"

namespace game {

void CoinOffersPanel::RewardedAd(int AdType) {
  Data::AdType = AdType;
  if (auto* r = RewardedAdsController::Instance.get()) {
    r->ShowRewardedAd();
  } else {
    engine::LogWarning("CoinOffersPanel: no rewarded-ads controller in this run; no video");
  }
}

// Hides the object this panel sits on without destroying it, so it can be shown again.
void CoinOffersPanel::Back() {
  gameObject()->SetActive(false);
}

HAULER_COMPONENT(CoinOffersPanel) {
  t.Op("RewardedAd", &CoinOffersPanel::RewardedAd).Op("Back", &CoinOffersPanel::Back);
}

}  // namespace game
