#include "game/frontend/CoinOffersPanel.h"

#include "engine/registry.h"
#include "game/frontend/MenuAds.h"

namespace game {

void CoinOffersPanel::RewardedAd(int AdType) {
  MenuAds::ShowRewardedVideo(AdType);
}

void CoinOffersPanel::Back() {
  gameObject()->SetActive(false);
}

HAULER_COMPONENT(CoinOffersPanel) {
  t.Op("RewardedAd", &CoinOffersPanel::RewardedAd).Op("Back", &CoinOffersPanel::Back);
}

}  // namespace game
