#pragma once
// The one entry for watching a video for a reward: the first network with a rewarded video ready
// (Google, then the video ad service, then AppLovin). Callers set Data::AdType first.
#include "engine/component.h"
#include "packages/services/video_ads.h"

namespace game {

class RewardedAdsController : public engine::Component {
 public:
  static inline engine::Ref<RewardedAdsController> Instance;

  void Awake() override;

  void ShowRewardedAd();
  void ShowRewarded();
  void HandleShowResult(services::ShowResult result);
};

}  // namespace game
