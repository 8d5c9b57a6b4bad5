#pragma once
// The Google mobile ads SDK as the game uses it: a banner, an interstitial and a rewarded video,
// each an object that loads with a request and raises its events on the main thread. On the
// desktop it is simulated (ad_sim.h: network "google", kinds "banner", "interstitial",
// "rewarded"); an Android build puts the real SDK behind the same classes.
#include <memory>
#include <string>
#include <vector>

#include "engine/event.h"

namespace services::gma {

struct AdSize {
  int width = 320, height = 50;  // device-independent units; width -1: the screen's full width
  std::string name = "Banner";
  static AdSize Banner() { return {320, 50, "Banner"}; }
  static AdSize SmartBanner() { return {-1, 50, "SmartBanner"}; }
  static AdSize MediumRectangle() { return {300, 250, "MediumRectangle"}; }
  static AdSize IABBanner() { return {468, 60, "IABBanner"}; }
  static AdSize Leaderboard() { return {728, 90, "Leaderboard"}; }
  static AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width);
};

// The SDK's own numbering, top first.
enum class AdPosition {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6
};

struct AdRequest {
  std::vector<std::string> testDevices;
  class Builder;
};

class AdRequest::Builder {
 public:
  Builder& AddTestDevice(std::string id) {
    r_.testDevices.push_back(std::move(id));
    return *this;
  }
  AdRequest Build() const { return r_; }

 private:
  AdRequest r_;
};

struct Reward {
  std::string Type = "coins";
  double Amount = 1;
};

// One simulated load for a banner, interstitial or rewarded ad (google_ads.cpp).
template <class Ad>
void StartAdLoad(Ad& ad, const char* kind, void (*onFill)(const std::shared_ptr<Ad>&));

class MobileAds {
 public:
  static void Initialize(const std::string& appId);
  static void SetiOSAppPauseOnBackground(bool pause);
  static bool initialized();
  static const std::string& appId();
  // Pixels per device-independent unit: the setting "ads.google.device_scale" (default 1).
  static float GetDeviceScale();
  static void Reset();
};

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  BannerView(std::string unitId, AdSize size, AdPosition position);
  engine::Event<> OnAdLoaded;
  engine::Event<const std::string&> OnAdFailedToLoad;
  engine::Event<> OnAdOpening;
  engine::Event<> OnAdClosed;
  engine::Event<> OnAdLeavingApplication;
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();

  const std::string& unitId() const { return unitId_; }
  const AdSize& size() const { return size_; }
  AdPosition position() const { return position_; }
  bool loaded() const { return loaded_; }
  bool hidden() const { return hidden_; }
  bool destroyed() const { return destroyed_; }
  // On screen: loaded, neither hidden nor destroyed.
  bool visible() const { return loaded_ && !hidden_ && !destroyed_; }
  // Banners that are on screen now (the player draws them).
  static std::vector<std::shared_ptr<BannerView>> Visible();

 private:
  template <class Ad>
  friend void StartAdLoad(Ad&, const char*, void (*)(const std::shared_ptr<Ad>&));
  std::string unitId_;
  AdSize size_;
  AdPosition position_;
  std::uint64_t load_ = 0;
  bool loaded_ = false, hidden_ = false, destroyed_ = false;
};

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
 public:
  explicit InterstitialAd(std::string unitId);
  engine::Event<> OnAdLoaded;
  engine::Event<const std::string&> OnAdFailedToLoad;
  engine::Event<> OnAdOpening;
  engine::Event<> OnAdClosed;
  engine::Event<> OnAdLeavingApplication;
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const { return loaded_ && !destroyed_; }
  void Show();
  void Destroy();
  bool destroyed() const { return destroyed_; }
  bool loading() const { return load_ != 0; }

 private:
  template <class Ad>
  friend void StartAdLoad(Ad&, const char*, void (*)(const std::shared_ptr<Ad>&));
  std::string unitId_;
  std::uint64_t load_ = 0;
  bool loaded_ = false, destroyed_ = false;
};

class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
 public:
  explicit RewardedAd(std::string unitId);
  ~RewardedAd();
  engine::Event<> OnAdLoaded;
  engine::Event<const std::string&> OnAdFailedToLoad;
  engine::Event<> OnAdOpening;
  engine::Event<const std::string&> OnAdFailedToShow;
  engine::Event<const Reward&> OnUserEarnedReward;
  engine::Event<> OnAdClosed;
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const { return loaded_; }
  void Show();

 private:
  template <class Ad>
  friend void StartAdLoad(Ad&, const char*, void (*)(const std::shared_ptr<Ad>&));
  std::string unitId_;
  std::uint64_t load_ = 0;
  bool loaded_ = false;
};

}  // namespace services::gma
