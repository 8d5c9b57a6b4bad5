/*
 * Asks the networks in turn for a loaded rewarded video and starts the first one found. Only the
 * video ad service reports its outcome back here, through the callback into HandleShowResult; the
 * AdMob and AppLovin branches start their ad and return.
 */
#include "game/ads/RewardedAdsController.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "game/ads/AdMob_ZQ.h"
#include "game/frontend/Data.h"
#include "packages/services/applovin.h"
#include "packages/services/toast.h"

namespace game {

void RewardedAdsController::Awake() {
  engine::DontDestroyOnLoad(gameObject());
  // The first controller to wake takes the role; a later one leaves Instance alone while it is
  // set.
  if (!Instance) Instance = this;
}

void RewardedAdsController::ShowRewardedAd() {
  // Before the Google adapter has started there is no rewarded slot: the next network is asked.
  if (AdMob_ZQ::rewardedAd && AdMob_ZQ::rewardedAd->IsLoaded()) {
    AdMob_ZQ::ShowRewardedAdmob();
  } else if (services::VideoAds::IsReady(services::VideoAds::kRewardedPlacement)) {
    // The result arrives through a callback, by which time this object may be gone, so the lambda
    // keeps a Ref and looks the controller up again instead of capturing this.
    engine::Ref<RewardedAdsController> self(this);
    services::VideoAds::Show(services::VideoAds::kRewardedPlacement,
                             [self](services::ShowResult r) {
                               if (auto* me = self.get()) me->HandleShowResult(r);
                             });
  } else if (services::AppLovin::IsIncentReady()) {
    services::AppLovin::ShowRewardedInterstitial();
  } else {
    services::Toast::ShowShort("Video ad not available at this time");
  }
}

void RewardedAdsController::ShowRewarded() {
  AdMob_ZQ::ShowRewardedAdmob();
}

void RewardedAdsController::HandleShowResult(services::ShowResult result) {
  switch (result) {
    case services::ShowResult::Finished:
      engine::LogDebug("The ad was successfully shown.");
      // Only a finished video pays; a skipped or failed one just shows its toast.
      Data::RewardedAdWatched();
      services::Toast::ShowShort("Reward hase added");
      break;
    case services::ShowResult::Skipped:
      engine::LogDebug("The ad was skipped before reaching the end.");
      services::Toast::ShowShort("try again to get reward");
      break;
    case services::ShowResult::Failed:
      services::Toast::ShowShort("The ad failed to load");
      engine::LogError("The ad failed to be shown.");
      break;
  }
}

HAULER_COMPONENT(RewardedAdsController) {
  t.Op("ShowRewardedAd", &RewardedAdsController::ShowRewardedAd)
      .Op("ShowRewarded", &RewardedAdsController::ShowRewarded);
}

}  // namespace game
