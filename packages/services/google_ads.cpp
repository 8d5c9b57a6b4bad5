/*
 * Loads banner, interstitial and rewarded ads through AdSim and raises the results as events on
 * the ad objects. StartAdLoad holds the ad weakly, so a pending load does not keep it alive. Show
 * hands AdSim a card whose callbacks hold the ad strongly, so its events outlive the game's own
 * pointer. Banners use no card: a filled one joins a shared list that Visible filters. Ads
 * therefore have to be owned by a shared pointer.
 */
#include "packages/services/google_ads.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/settings.h"
#include "packages/services/ad_sim.h"

namespace services::gma {
namespace {

constexpr const char* kNetwork = "google";
constexpr const char* kTitle = "Google mobile ads";

struct SdkState {
  bool initialized = false;
  std::string appId;
  bool pauseOnBackground = false;
  // Weak, so being listed does not keep a banner alive; expired entries are swept when the next
  // banner fills.
  std::vector<std::weak_ptr<BannerView>> banners;
};

SdkState& S() {
  static SdkState s;
  return s;
}

}  // namespace

// Starts the load of `kind`, replacing one under way. Its answer marks the ad loaded and raises
// OnAdLoaded (after `onFill`), or raises OnAdFailedToLoad; an ad that is gone or destroyed by then
// hears nothing.
template <class Ad>
void StartAdLoad(Ad& ad, const char* kind, void (*onFill)(const std::shared_ptr<Ad>&)) {
  // The ad remembers a single load id, so the old load has to be cancelled before its id is
  // overwritten.
  if (ad.load_) AdSim::CancelLoad(ad.load_);
  // Empty when no shared pointer owns the ad; lock() then fails and the answer is dropped without
  // an event.
  std::weak_ptr<Ad> self = ad.weak_from_this();
  ad.load_ = AdSim::StartLoad(kNetwork, kind, [self, onFill](bool filled, const std::string& e) {
    auto a = self.lock();
    if (!a) return;
    // A rewarded ad cannot be destroyed, only dropped.
    if constexpr (requires { a->destroyed(); })
      if (a->destroyed()) return;
    // Cleared before the events, so a handler can call LoadAd again without cancelling the load
    // that has just answered.
    a->load_ = 0;
    if (filled) {
      // Set before onFill and OnAdLoaded, so a handler already finds the ad loaded and may show
      // it.
      a->loaded_ = true;
      if (onFill) onFill(a);
      a->OnAdLoaded.Invoke();
    } else {
      // loaded_ is left as it was: a banner filled earlier stays visible when a later load fails.
      a->OnAdFailedToLoad.Invoke(e);
    }
  });
}

AdSize AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
  // The anchored adaptive height grows with the width, within the SDK's bounds.
  int height = std::clamp(width / 8, 50, 90);
  return {width, height, "Adaptive"};
}

void MobileAds::Initialize(const std::string& appId) {
  S().initialized = true;
  S().appId = appId;
  engine::LogDebug("google ads: initialised for app '" + appId + "'");
}
void MobileAds::SetiOSAppPauseOnBackground(bool pause) {
  S().pauseOnBackground = pause;
}
bool MobileAds::initialized() {
  return S().initialized;
}
const std::string& MobileAds::appId() {
  return S().appId;
}
float MobileAds::GetDeviceScale() {
  float scale = engine::Settings::Get().GetFloat("ads.google.device_scale", 1.0f);
  // A zero or negative setting counts as 1, so callers can divide by the scale.
  return scale > 0 ? scale : 1.0f;
}
void MobileAds::Reset() {
  S() = SdkState{};
}

// --- banner ---

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : unitId_(std::move(unitId)), size_(std::move(size)), position_(position) {}

void BannerView::LoadAd(const AdRequest&) {
  if (destroyed_) return;
  // Without an owning shared pointer the answer could not find its way back and the banner could
  // not be listed, so the load is refused here with an error.
  if (weak_from_this().expired()) {
    engine::LogError("google ads: a banner must be held by a shared pointer to load");
    return;
  }
  StartAdLoad<BannerView>(*this, "banner", [](const std::shared_ptr<BannerView>& b) {
    std::erase_if(S().banners, [](auto& w) { return w.expired(); });
    S().banners.push_back(b);
  });
}

void BannerView::Show() {
  hidden_ = false;
}
void BannerView::Hide() {
  hidden_ = true;
}
// Final for this object: LoadAd returns early from now on and visible() stays false, whatever Show
// does to hidden_.
void BannerView::Destroy() {
  if (load_) AdSim::CancelLoad(load_);
  load_ = 0;
  destroyed_ = true;
}

// Returns owning pointers, so the banners stay alive while the caller works through the list.
std::vector<std::shared_ptr<BannerView>> BannerView::Visible() {
  std::vector<std::shared_ptr<BannerView>> out;
  for (auto& w : S().banners)
    if (auto b = w.lock(); b && b->visible()) out.push_back(b);
  return out;
}

// --- interstitial ---

InterstitialAd::InterstitialAd(std::string unitId) : unitId_(std::move(unitId)) {}

void InterstitialAd::LoadAd(const AdRequest&) {
  if (destroyed_) return;
  StartAdLoad<InterstitialAd>(*this, "interstitial", nullptr);
}

void InterstitialAd::Show() {
  if (!IsLoaded()) return;  // the SDK ignores a show of an ad that is not loaded
  ShownAd card;
  card.network = kNetwork;
  card.kind = "interstitial";
  card.title = kTitle;
  card.length = ReadAdRule(kNetwork, "interstitial").showSeconds;
  // The game may destroy the object at once; its events still reach the handlers it attached.
  std::shared_ptr<InterstitialAd> keep = shared_from_this();
  card.onClose = [keep](bool) { keep->OnAdClosed.Invoke(); };
  loaded_ = false;  // one show per load
  if (AdSim::Show(std::move(card))) AdSim::Post([keep] { keep->OnAdOpening.Invoke(); });
}

void InterstitialAd::Destroy() {
  if (load_) AdSim::CancelLoad(load_);
  load_ = 0;
  destroyed_ = true;
  loaded_ = false;
}

// --- rewarded ---

RewardedAd::RewardedAd(std::string unitId) : unitId_(std::move(unitId)) {}
// This type has no Destroy, so dropping the last pointer is what gives up a pending load.
RewardedAd::~RewardedAd() {
  if (load_) AdSim::CancelLoad(load_);
}

void RewardedAd::LoadAd(const AdRequest&) {
  StartAdLoad<RewardedAd>(*this, "rewarded", nullptr);
}

void RewardedAd::Show() {
  // Throws std::bad_weak_ptr when no shared pointer owns the ad, even if it is not loaded. The
  // copies in the callbacks keep the ad alive until they have run.
  std::shared_ptr<RewardedAd> keep = shared_from_this();
  if (!loaded_) {
    AdSim::Post([keep] { keep->OnAdFailedToShow.Invoke("The ad is not loaded"); });
    return;
  }
  ShownAd card;
  card.network = kNetwork;
  card.kind = "rewarded";
  card.title = kTitle;
  card.rewarded = true;
  card.length = ReadAdRule(kNetwork, "rewarded").showSeconds;
  // A default Reward, so each grant is 1 of type "coins".
  card.onEnd = [keep] { keep->OnUserEarnedReward.Invoke(Reward{}); };
  card.onClose = [keep](bool) { keep->OnAdClosed.Invoke(); };
  if (!AdSim::Show(std::move(card))) {
    AdSim::Post([keep] { keep->OnAdFailedToShow.Invoke("Another ad is on show"); });
    return;
  }
  // Reached only when AdSim took the card; after a refusal the ad stays loaded and can be shown
  // later.
  loaded_ = false;
  AdSim::Post([keep] { keep->OnAdOpening.Invoke(); });
}

}  // namespace services::gma
