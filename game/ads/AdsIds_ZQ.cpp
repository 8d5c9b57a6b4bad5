/*
 * Decides the order of the ad networks and hands the account ids to the adapters, all in Awake.
 * Remote configuration supplies the order when a network is reachable, otherwise the built-in
 * order applies; the ids come from the settings or the scene. Results go into static members of
 * this class, AdMob_ZQ and Lovin_ZQ, whose Start methods read their ids, so Awake has to run
 * before either of them.
 */
#include "game/ads/AdsIds_ZQ.h"

#include "engine/net/reachability.h"
#include "engine/registry.h"
#include "engine/settings.h"
#include "engine/statics.h"
#include "game/ads/Lovin_ZQ.h"
#include "packages/services/remote_config.h"
#include "packages/services/video_ads.h"

namespace game {
namespace {

std::string Account(const char* field, const std::string& sceneValue) {
  // The scene's value is passed as the default, so it counts only when the setting gives none. For
  // adAppId the key read is "ads.ids.adAppId".
  return engine::Settings::Get().GetString(std::string("ads.ids.") + field, sceneValue);
}

// The ad networks in their built-in order and no promotion: offline, and on a fresh start.
void DefaultOrder() {
  // The same numbers stand in the class's initialisers and as the defaults in Awake; keep the
  // three in step.
  AdsIds_ZQ::AdPriority0 = 0;
  AdsIds_ZQ::AdPriority1 = 1;
  AdsIds_ZQ::AdPriority2 = 2;
  AdsIds_ZQ::AdPriority3 = 3;
  AdsIds_ZQ::AdPriority4 = 4;
  AdsIds_ZQ::CB_Promotion = false;
}

}  // namespace

void AdsIds_ZQ::Awake() {
  // Offline, the built-in order also overwrites an order that an earlier scene took from remote
  // configuration.
  if (engine::InternetReachability() == engine::NetworkReachability::NotReachable) {
    DefaultOrder();
  } else {
    // Any integer is stored as it comes: a code outside 0..3 ends the walk at its slot.
    AdPriority0 = services::RemoteConfig::GetInt("AdPriority0", 0);
    // Each slot falls back to its own index. A document holding only AdPriority0 = 3 therefore
    // gives the order 3, 1, 2, 3, 4.
    AdPriority1 = services::RemoteConfig::GetInt("AdPriority1", 1);
    AdPriority2 = services::RemoteConfig::GetInt("AdPriority2", 2);
    AdPriority3 = services::RemoteConfig::GetInt("AdPriority3", 3);
    AdPriority4 = services::RemoteConfig::GetInt("AdPriority4", 4);
    // The key has a small p, unlike the member; it must match the remote document's spelling.
    CB_Promotion = services::RemoteConfig::GetBool("CB_promotion", false);
  }

  // Plain copies into static members: changing this component's fields after Awake has no effect
  // on the adapter.
  AdMob_ZQ::bannerPosition = bannerPosition;
  AdMob_ZQ::bannerSize = bannerSize;
  AdMob_ZQ::rewardedAdID = Account("adMobRewarded", adMobRewarded);
  // adMobNative would go to the native-ad panel here; this game has none.
  services::VideoAds::Initialize(Account("velaAdsId", velaAdsId), false);
  AdMob_ZQ::bannerID = Account("adMobBanner", adMobBanner);
  AdMob_ZQ::interstitialID = Account("adMobInterstitial", adMobInterstitial);
  AdMob_ZQ::appId = Account("adAppId", adAppId);
  Lovin_ZQ::sdkKey = Account("applovinSdkKey", applovinSdkKey);
}

void AdsIds_ZQ::ResetStatics() {
  DefaultOrder();
  // Awake leaves adsCount alone, so it carries on across scene loads until this reset.
  adsCount = 0;
}

HAULER_COMPONENT(AdsIds_ZQ) {
  // These names link the scene's stored values to the members, so renaming one loses the value the
  // scene holds.
  t.Field("bannerPosition", &AdsIds_ZQ::bannerPosition)
      .Field("bannerSize", &AdsIds_ZQ::bannerSize)
      .Field("adAppId", &AdsIds_ZQ::adAppId)
      .Field("adMobBanner", &AdsIds_ZQ::adMobBanner)
      .Field("adMobInterstitial", &AdsIds_ZQ::adMobInterstitial)
      .Field("adMobRewarded", &AdsIds_ZQ::adMobRewarded)
      .Field("adMobNative", &AdsIds_ZQ::adMobNative)
      .Field("applovinSdkKey", &AdsIds_ZQ::applovinSdkKey)
      .Field("velaAdsId", &AdsIds_ZQ::velaAdsId);
}

// The constant exists only so that its initialiser runs the registrations during static
// initialisation.
[[maybe_unused]] const bool kStatics = [] {
  using engine::ValueText;
  // Only adsCount gets a setter; the statics below are registered for reading. The getters are
  // called later, so they give the value at that time.
  engine::RegisterStatic(
      "AdsIds_ZQ", "adsCount", [] { return ValueText(AdsIds_ZQ::adsCount); },
      [](const std::string& v) { return engine::StaticIntFrom(v, AdsIds_ZQ::adsCount); });
  engine::RegisterStatic("AdsIds_ZQ", "AdPriority0",
                         [] { return ValueText(AdsIds_ZQ::AdPriority0); });
  engine::RegisterStatic("AdsIds_ZQ", "AdPriority1",
                         [] { return ValueText(AdsIds_ZQ::AdPriority1); });
  engine::RegisterStatic("AdsIds_ZQ", "AdPriority2",
                         [] { return ValueText(AdsIds_ZQ::AdPriority2); });
  engine::RegisterStatic("AdsIds_ZQ", "AdPriority3",
                         [] { return ValueText(AdsIds_ZQ::AdPriority3); });
  engine::RegisterStatic("AdsIds_ZQ", "AdPriority4",
                         [] { return ValueText(AdsIds_ZQ::AdPriority4); });
  engine::RegisterStatic("AdsIds_ZQ", "CB_Promotion",
                         [] { return ValueText(AdsIds_ZQ::CB_Promotion); });
  return true;
}();

}  // namespace game
