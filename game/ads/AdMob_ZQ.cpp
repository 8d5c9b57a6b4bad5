/*
 * Turns the class-wide ids, size and position into live ad objects and keeps them supplied. Start
 * initialises the SDK, translates the two enums and issues the first three requests. A request
 * builds a new ad object in its static slot, attaches the static handlers and loads it, so an ad
 * is replaced rather than loaded a second time. The closed events of the two full-screen ads
 * request their successors, while Update only follows width changes of an adaptive banner. The
 * ids, bannerSize and bannerPosition must be filled in before Start runs; AdsIds_ZQ does this in
 * its Awake.
 */
#include "game/ads/AdMob_ZQ.h"

#include <cctype>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/screen.h"
#include "engine/settings.h"
#include "game/frontend/Data.h"
#include "packages/services/toast.h"

namespace game {

namespace gma = services::gma;

int AdMob_ZQ::AdaptiveWidth(float safeAreaWidth, float screenWidth, float deviceScale) {
  // A safe area of zero width counts as not known and falls back to the screen. With a width of
  // 1080 and a scale of 2.625 the quotient is 411.43, so 411 is returned. The scale must be above
  // zero.
  float width = safeAreaWidth > 0 ? safeAreaWidth : screenWidth;
  return int(width / deviceScale);
}

void AdMob_ZQ::Start() {
  // The SDK calls come before the first request below, and appId must already hold its final value
  // here.
  gma::MobileAds::SetiOSAppPauseOnBackground(true);
  gma::MobileAds::Initialize(appId);
  // The object has to outlive scene loads, or Update would stop following the window's width after
  // the first change of scene.
  engine::DontDestroyOnLoad(gameObject());

  // Neither switch has a default: a number outside the enum leaves adPosition or adSize at its
  // earlier value, which is Bottom and the plain banner on a fresh run.
  switch (bannerPosition) {
    case BannerPosition::Bottom:
      adPosition = gma::AdPosition::Bottom;
      break;
    case BannerPosition::Top:
      adPosition = gma::AdPosition::Top;
      break;
    case BannerPosition::TopLeft:
      adPosition = gma::AdPosition::TopLeft;
      break;
    case BannerPosition::TopRight:
      adPosition = gma::AdPosition::TopRight;
      break;
    case BannerPosition::BottomLeft:
      adPosition = gma::AdPosition::BottomLeft;
      break;
    case BannerPosition::BottomRight:
      adPosition = gma::AdPosition::BottomRight;
      break;
    case BannerPosition::Center:
      adPosition = gma::AdPosition::Center;
      break;
  }

  switch (bannerSize) {
    case BannerSize::Banner:
      adSize = gma::AdSize::Banner();
      break;
    case BannerSize::SmartBanner:
      adSize = gma::AdSize::SmartBanner();
      break;
    case BannerSize::MediumRectangle:
      adSize = gma::AdSize::MediumRectangle();
      break;
    case BannerSize::IABBanner:
      adSize = gma::AdSize::IABBanner();
      break;
    case BannerSize::Leaderboard:
      adSize = gma::AdSize::Leaderboard();
      break;
    case BannerSize::Adaptive:
      // The other sizes are constants; this one depends on the screen at this moment, which is why
      // Update checks it again later.
      SizeAdaptiveBanner();
      break;
  }

  // Must follow both switches, because RequestBanner hands adSize and adPosition to the new view.
  RequestBanner();
  RequestInterstitial();
  CreateAndLoadRewardedAd();
}

int AdMob_ZQ::ScreenAdaptiveWidth() {
  // Reads the screen afresh on every call, so Update can compare the result with the width stored
  // in adSize.
  return AdaptiveWidth(engine::Screen::safeArea.width, float(engine::Screen::width),
                       gma::MobileAds::GetDeviceScale());
}

void AdMob_ZQ::SizeAdaptiveBanner() {
  int width = ScreenAdaptiveWidth();
  engine::LogInfo("requesting width: " + std::to_string(width));
  adSize = gma::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(width);
}

// A resized window (or a turned phone) sizes the adaptive banner again; a banner on its way or on
// screen is requested again at the new width, a hidden or destroyed one waits for its next
// request.
void AdMob_ZQ::Update() {
  // Runs every frame, so it leaves early unless the width differs. SizeAdaptiveBanner replaces
  // adSize, and the test is quiet again once adSize.width equals the screen's adaptive width.
  if (bannerSize != BannerSize::Adaptive || ScreenAdaptiveWidth() == adSize.width) return;
  // Done even when no banner is showing, so that a later RequestBanner already uses the new width.
  SizeAdaptiveBanner();
  if (bannerView && !bannerView->hidden() && !bannerView->destroyed()) RequestBanner();
}

void AdMob_ZQ::RequestBanner() {
  // Destroyed explicitly, since dropping this pointer alone would not end a view that something
  // else still shares.
  if (bannerView) bannerView->Destroy();
  // Size and position are given at construction: changing adSize or adPosition afterwards shows
  // only with the next request.
  bannerView = std::make_shared<gma::BannerView>(bannerID, adSize, adPosition);
  // The handlers are attached before LoadAd, so an event raised during the load call already finds
  // them.
  bannerView->OnAdLoaded.Add(&HandleAdLoaded);
  bannerView->OnAdFailedToLoad.Add(&HandleAdFailedToLoad);
  bannerView->OnAdOpening.Add(&HandleAdOpened);
  bannerView->OnAdClosed.Add(&HandleAdClosed);
  bannerView->OnAdLeavingApplication.Add(&HandleAdLeftApplication);
  bannerView->LoadAd(CreateAdRequest());
}

void AdMob_ZQ::RequestInterstitial() {
  if (interstitial) interstitial->Destroy();
  interstitial = std::make_shared<gma::InterstitialAd>(interstitialID);
  interstitial->OnAdLoaded.Add(&HandleInterstitialLoaded);
  interstitial->OnAdFailedToLoad.Add(&HandleInterstitialFailedToLoad);
  interstitial->OnAdOpening.Add(&HandleInterstitialOpened);
  interstitial->OnAdClosed.Add(&HandleInterstitialClosed);
  interstitial->OnAdLeavingApplication.Add(&HandleInterstitialLeftApplication);
  interstitial->LoadAd(CreateAdRequest());
}

void AdMob_ZQ::CreateAndLoadRewardedAd() {
  // Unlike the other two slots there is no Destroy call; the assignment only gives up this slot's
  // share of the previous ad.
  rewardedAd = std::make_shared<gma::RewardedAd>(rewardedAdID);
  rewardedAd->OnAdLoaded.Add(&HandleRewardedAdLoaded);
  rewardedAd->OnAdFailedToLoad.Add(&HandleRewardedAdFailedToLoad);
  rewardedAd->OnAdOpening.Add(&HandleRewardedAdOpening);
  rewardedAd->OnAdFailedToShow.Add(&HandleRewardedAdFailedToShow);
  rewardedAd->OnUserEarnedReward.Add(&HandleUserEarnedReward);
  rewardedAd->OnAdClosed.Add(&HandleRewardedAdClosed);
  rewardedAd->LoadAd(CreateAdRequest());
}

gma::AdRequest AdMob_ZQ::CreateAdRequest() {
  static const std::string kDefaultDevice = "000000000000000";
  std::string device = engine::Settings::Get().GetString("ads.google.test_device", kDefaultDevice);
  // The length decides first and the loop can only turn the answer to false: 14 digits fail at
  // once, and 15 characters with one letter fail at that letter.
  bool digits = device.size() == 15;
  // std::isdigit is undefined for negative values, which a plain char can hold for non-ASCII
  // bytes, hence the cast.
  for (char c : device) digits = digits && std::isdigit(static_cast<unsigned char>(c));
  if (!digits) {
    // Remembers the last rejected value, because this runs for every ad request: the same bad
    // setting is logged once, a different bad one is logged again.
    static std::string warned;
    if (warned != device) {
      warned = device;
      engine::LogWarning("Setting 'ads.google.test_device' should be 15 decimal digits; using " +
                         kDefaultDevice);
    }
    device = kDefaultDevice;
  }
  return gma::AdRequest::Builder().AddTestDevice(device).Build();
}

bool AdMob_ZQ::IsInterstitialReady() {
  if (interstitial && interstitial->IsLoaded()) return true;
  // Asking has a side effect: a false answer also replaces the slot, dropping a load still on its
  // way. Ask once for an ad point, not every frame.
  RequestInterstitial();
  return false;
}

void AdMob_ZQ::ShowInterstitial() {
  if (interstitial) interstitial->Show();
  RequestInterstitial();
}

void AdMob_ZQ::HideBanner() {
  // The hidden view stays in its slot, and Update leaves it alone until a new request replaces it.
  if (bannerView) bannerView->Hide();
}

void AdMob_ZQ::DestroyBanner() {
  // The pointer is kept, so bannerView can be set and yet destroyed; Update tests for that.
  // RequestBanner brings a banner back.
  if (bannerView) bannerView->Destroy();
}

void AdMob_ZQ::ShowRewardedAdmob() {
  if (rewardedAd && rewardedAd->IsLoaded()) {
    rewardedAd->Show();
    return;
  }
  // Nothing is shown later on its own: the player has to ask again once the new ad has loaded.
  // This is also how a failed load is recovered, as its handler does nothing.
  CreateAndLoadRewardedAd();
  engine::LogInfo("Rewarded ad is not ready yet");
}

void AdMob_ZQ::HandleAdLoaded() {
  // The banner handlers only log; a failed banner load is not repeated from here.
  engine::LogInfo("HandleAdLoaded event received.");
}
void AdMob_ZQ::HandleAdFailedToLoad(const std::string& message) {
  engine::LogInfo("HandleFailedToReceiveAd event received with message: " + message);
}
void AdMob_ZQ::HandleAdOpened() {
  engine::LogInfo("HandleAdOpened event received");
}
void AdMob_ZQ::HandleAdClosed() {
  engine::LogInfo("HandleAdClosed event received");
}
void AdMob_ZQ::HandleAdLeftApplication() {
  engine::LogInfo("HandleAdLeftApplication event received");
}

void AdMob_ZQ::HandleInterstitialLoaded() {
  engine::LogInfo("HandleInterstitialLoaded event received.");
}
void AdMob_ZQ::HandleInterstitialFailedToLoad(const std::string& message) {
  engine::LogInfo("HandleInterstitialFailedToLoad event received with message: " + message);
}
void AdMob_ZQ::HandleInterstitialOpened() {
  engine::LogInfo("HandleInterstitialOpened event received");
}
void AdMob_ZQ::HandleInterstitialClosed() {
  // An interstitial is used up once closed, so the next one is requested straight away.
  RequestInterstitial();
  engine::LogInfo("HandleInterstitialClosed event received");
}
void AdMob_ZQ::HandleInterstitialLeftApplication() {
  engine::LogInfo("HandleInterstitialLeftApplication event received");
}

void AdMob_ZQ::HandleRewardedAdLoaded() {}
void AdMob_ZQ::HandleRewardedAdFailedToLoad(const std::string&) {}
void AdMob_ZQ::HandleRewardedAdOpening() {}
void AdMob_ZQ::HandleRewardedAdFailedToShow(const std::string&) {}
void AdMob_ZQ::HandleUserEarnedReward(const gma::Reward&) {
  // The coins are given on the earned event, not on closing, so a video closed early pays nothing.
  // The SDK's Reward argument is ignored; Data decides what is paid.
  Data::RewardedAdWatched();
  services::Toast::ShowShort("Reward hase added");
}
void AdMob_ZQ::HandleRewardedAdClosed() {
  // Runs whether or not a reward was earned, so the slot is refilled in both cases.
  CreateAndLoadRewardedAd();
}

void AdMob_ZQ::ResetStatics() {
  // Views are destroyed while the slots still point to them; after the resets they could no longer
  // be reached from here.
  if (bannerView) bannerView->Destroy();
  if (interstitial) interstitial->Destroy();
  bannerView.reset();
  interstitial.reset();
  rewardedAd.reset();
  bannerID = interstitialID = appId = rewardedAdID = "";
  // These four values repeat the initialisers in the class and must change together with them.
  bannerSize = BannerSize::Banner;
  bannerPosition = BannerPosition::Bottom;
  adSize = gma::AdSize::Banner();
  adPosition = gma::AdPosition::Bottom;
}

// Every operation is class-wide; buttons and scripts may name them on the adapter's object.
HAULER_COMPONENT(AdMob_ZQ) {
  // The strings are what buttons and scripts refer to, so they must stay the same when a method is
  // renamed.
  t.Op("RequestBanner", &AdMob_ZQ::RequestBanner)
      .Op("RequestInterstitial", &AdMob_ZQ::RequestInterstitial)
      .Op("CreateAndLoadRewardedAd", &AdMob_ZQ::CreateAndLoadRewardedAd)
      .Op("ShowInterstitial", &AdMob_ZQ::ShowInterstitial)
      .Op("HideBanner", &AdMob_ZQ::HideBanner)
      .Op("DestroyBanner", &AdMob_ZQ::DestroyBanner)
      .Op("ShowRewardedAdmob", &AdMob_ZQ::ShowRewardedAdmob);
}

}  // namespace game
