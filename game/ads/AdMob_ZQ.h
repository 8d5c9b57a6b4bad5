#pragma once
// The Google mobile ads adapter: one banner, one interstitial and one rewarded video in static
// slots, loaded ahead of need and replaced after use; the SDK's events become log lines and, for
// the rewarded video, the coin reward. The component only performs the start-up.
#include <memory>
#include <string>

#include "engine/component.h"
#include "packages/services/google_ads.h"

namespace game {

enum class BannerSize {
  Banner = 0,
  SmartBanner = 1,
  MediumRectangle = 2,
  IABBanner = 3,
  Leaderboard = 4,
  Adaptive = 5
};
enum class BannerPosition {
  Bottom = 0,
  Top = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6
};

class AdMob_ZQ : public engine::Component {
 public:
  static inline std::shared_ptr<services::gma::BannerView> bannerView;
  static inline std::shared_ptr<services::gma::InterstitialAd> interstitial;
  static inline std::shared_ptr<services::gma::RewardedAd> rewardedAd;
  static inline std::string bannerID;
  static inline std::string interstitialID;
  static inline std::string appId;
  static inline std::string rewardedAdID;
  static inline BannerSize bannerSize = BannerSize::Banner;
  static inline BannerPosition bannerPosition = BannerPosition::Bottom;
  static inline services::gma::AdSize adSize = services::gma::AdSize::Banner();
  static inline services::gma::AdPosition adPosition = services::gma::AdPosition::Bottom;

  void Start() override;
  void Update() override;

  static void RequestBanner();
  static void RequestInterstitial();
  static void CreateAndLoadRewardedAd();
  static services::gma::AdRequest CreateAdRequest();
  static bool IsInterstitialReady();
  static void ShowInterstitial();
  static void HideBanner();
  static void DestroyBanner();
  static void ShowRewardedAdmob();

  // Banner events.
  static void HandleAdLoaded();
  static void HandleAdFailedToLoad(const std::string& message);
  static void HandleAdOpened();
  static void HandleAdClosed();
  static void HandleAdLeftApplication();
  // Interstitial events.
  static void HandleInterstitialLoaded();
  static void HandleInterstitialFailedToLoad(const std::string& message);
  static void HandleInterstitialOpened();
  static void HandleInterstitialClosed();
  static void HandleInterstitialLeftApplication();
  // Rewarded video events.
  static void HandleRewardedAdLoaded();
  static void HandleRewardedAdFailedToLoad(const std::string& message);
  static void HandleRewardedAdOpening();
  static void HandleRewardedAdFailedToShow(const std::string& message);
  static void HandleUserEarnedReward(const services::gma::Reward& reward);
  static void HandleRewardedAdClosed();

  // The banner width Adaptive asks for: the safe area's width (else the screen's) over the
  // device scale, the fraction cut off.
  static int AdaptiveWidth(float safeAreaWidth, float screenWidth, float deviceScale);
  static int ScreenAdaptiveWidth();
  // Sets adSize to the anchored adaptive banner of the screen's width now (and logs the width).
  static void SizeAdaptiveBanner();

  // Back to the state of a fresh run (tests).
  static void ResetStatics();
};

}  // namespace game
