#pragma once
// The run's ad configuration: the network order of the interstitial walk (from remote
// configuration when there is a network) and the account ids handed to the adapters. Everything
// it sets is class-wide, so it lasts across scene loads.
#include <string>

#include "engine/component.h"
#include "game/ads/AdMob_ZQ.h"

namespace game {

class AdsIds_ZQ : public engine::Component {
 public:
  BannerPosition bannerPosition = BannerPosition::Bottom;
  BannerSize bannerSize = BannerSize::Banner;
  // Account values. The scene holds them; a setting "ads.ids.FIELD" replaces the scene's value,
  // so a build for another account changes no scene.
  std::string adAppId;
  std::string adMobBanner;
  std::string adMobInterstitial;
  std::string adMobRewarded;
  std::string adMobNative;  // no native-ad panel in this game: kept and not used
  std::string applovinSdkKey;
  std::string velaAdsId;

  static inline int AdPriority0 = 0;
  static inline int AdPriority1 = 1;
  static inline int AdPriority2 = 2;
  static inline int AdPriority3 = 3;
  static inline int AdPriority4 = 4;
  static inline bool CB_Promotion = false;
  static inline int adsCount = 0;

  void Awake() override;

  static void ResetStatics();
};

}  // namespace game
