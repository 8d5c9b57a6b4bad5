// The ad adapters and the reward payout: the Google adapter's start-up and replacement rules,
// the rewarded-video chain and its results, the AppLovin event texts, the reward types, the ad
// configuration and the screen conversions.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <utility>

#include "engine/audio/audio_source.h"
#include "engine/log.h"
#include "engine/screen.h"
#include "game/ads/AdMob_ZQ.h"
#include "game/ads/AdsIds_ZQ.h"
#include "game/ads/AdsTest_ZQ.h"
#include "game/ads/AppController_ZQ.h"
#include "game/ads/Lovin_ZQ.h"
#include "game/ads/RewardedAdsController.h"
#include "game/core/PrefsManager.h"
#include "game/frontend/Data.h"
#include "game/frontend/DogSelectionManager.h"
#include "game/frontend/MainMenuManager.h"
#include "game/frontend/StoreScript.h"
#include "packages/services/applovin.h"
#include "packages/services/remote_config.h"
#include "packages/services/toast.h"
#include "packages/services/video_ads.h"
#include "tests/game/ads_fixture.h"

namespace game {
namespace {

using services::Toast;

// Shared base of the adapter tests. AdsFixture gives each test a reset engine, an empty in-memory
// store and loads with a delay of 0, so a test sets the fill it wants first, then requests an ad
// and runs a few frames for the answer. Most adapter state is static, which is why tests read it
// through AdMob_ZQ:: and not through the component they created.
class AdAdapters : public AdsFixture {
 protected:
  // Searches the whole toast history for an exact text, so a toast counts even when others were
  // shown after it.
  static bool Toasted(const std::string& text) {
    for (auto& t : Toast::history())
      if (t == text) return true;
    return false;
  }
};

TEST_F(AdAdapters, AdaptiveBannerWidthFromTheSafeAreaOverTheDeviceScale) {
  engine::Screen::Set(1080, 2400);
  // Both settings have to be in place before the component starts, because the width is worked out
  // during its first frame.
  engine::Settings::Get().Set("ads.google.device_scale", 2.75);
  AdMob_ZQ::bannerSize = BannerSize::Adaptive;
  AdMob_ZQ::bannerPosition = BannerPosition::Top;
  engine::LogCapture log;
  engine::Engine::Get().CreateObject("AdMob")->AddComponent<AdMob_ZQ>();
  Frames(1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "requesting width: 392"));
  // 1080 / 2.75 is 392.7, and the fraction is cut off: 392, not 393.
  EXPECT_EQ(AdMob_ZQ::adSize.width, 392);
  EXPECT_EQ(AdMob_ZQ::adPosition, services::gma::AdPosition::Top) << "mapped by name, not number";
  // A safe area of width 0 falls back to the screen's width.
  EXPECT_EQ(AdMob_ZQ::AdaptiveWidth(0, 1080, 2.75f), 392);
  // A safe area that is not 0 wins over the screen's width: 1000 / 2 is 500, where the screen
  // would give 1080 / 2 = 540.
  EXPECT_EQ(AdMob_ZQ::AdaptiveWidth(1000, 1080, 2.0f), 500);
  // Puts the size the other tests expect back by hand. The checks above are all EXPECT, which
  // carry on after a failure, so this line is still reached.
  engine::Screen::Set(1280, 720);
}

// The window's size can change after start-up: the adaptive banner follows it, and a banner on
// screen is asked for again at the new width; a destroyed one stays destroyed.
TEST_F(AdAdapters, AdaptiveBannerFollowsAResizedWindow) {
  // The fill must be set before the component exists: its start-up requests the banner without a
  // further call from the test.
  Fill("google", "banner", "always");
  engine::Screen::Set(1080, 720);
  AdMob_ZQ::bannerSize = BannerSize::Adaptive;
  engine::Engine::Get().CreateObject("AdMob")->AddComponent<AdMob_ZQ>();
  Frames(2);
  ASSERT_TRUE(AdMob_ZQ::bannerView && AdMob_ZQ::bannerView->visible());
  // No device scale is set in this test, and the banner is as wide as the screen in pixels.
  EXPECT_EQ(AdMob_ZQ::bannerView->size().width, 1080);

  engine::LogCapture log;
  engine::Screen::Set(1920, 1080);
  Frames(2);
  EXPECT_EQ(AdMob_ZQ::adSize.width, 1920);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "requesting width: 1920"));
  // The view is read again from the static member, since the resize may have put another one
  // there.
  ASSERT_TRUE(AdMob_ZQ::bannerView->visible());
  EXPECT_EQ(AdMob_ZQ::bannerView->size().width, 1920);

  AdMob_ZQ::DestroyBanner();
  // Keeps the destroyed banner's handle, so the comparison below can tell a banner that was left
  // alone from a new one created by the resize.
  auto destroyed = AdMob_ZQ::bannerView;
  engine::Screen::Set(800, 600);
  Frames(2);
  EXPECT_EQ(AdMob_ZQ::adSize.width, 800) << "the next request gets the new width";
  EXPECT_EQ(AdMob_ZQ::bannerView, destroyed) << "no banner comes back by itself";
  engine::Screen::Set(1280, 720);
}

TEST_F(AdAdapters, InterstitialReplacedAfterEveryShowAndEveryNegativeCheck) {
  Fill("google", "interstitial", "always");
  // Overrides the fixture's delay of 0, so that there is a time in which the ad is still loading.
  engine::Settings::Get().Set("ads.google.interstitial.load_s", 1.0);
  AdMob_ZQ::RequestInterstitial();
  auto loading = AdMob_ZQ::interstitial;
  // This check is not a plain query: finding nothing ready, it throws the running load away and
  // starts another. The one second of loading therefore counts from here, and polling it each
  // frame would keep the ad from ever becoming ready.
  EXPECT_FALSE(AdMob_ZQ::IsInterstitialReady());
  EXPECT_TRUE(loading->destroyed()) << "a check while loading restarts the load";
  // 61 frames of 1/60 s are just over the 1 s load time.
  Frames(61);
  ASSERT_TRUE(AdMob_ZQ::IsInterstitialReady());
  auto shown = AdMob_ZQ::interstitial;
  engine::LogCapture log;
  AdMob_ZQ::ShowInterstitial();
  EXPECT_TRUE(shown->destroyed());
  // Showing destroys the used ad and has already put its replacement in place, before a frame has
  // run.
  auto next = AdMob_ZQ::interstitial;
  EXPECT_NE(next, shown);
  // Six simulated seconds let the shown ad open and close. Readiness is not asked for meanwhile,
  // as a negative answer would itself replace the interstitial and spoil the last check.
  Frames(6 * 60);
  // The closed event of the shown ad starts yet another load.
  EXPECT_TRUE(log.Contains("HandleInterstitialOpened event received"));
  EXPECT_TRUE(log.Contains("HandleInterstitialClosed event received"));
  EXPECT_NE(AdMob_ZQ::interstitial, next);
}

TEST_F(AdAdapters, EventHandlersLogTheirLines) {
  Fill("google", "banner", "never");
  Fill("google", "interstitial", "never");
  // The text set here comes back as the message of the failed load, which is how the log lines
  // below get their endings.
  engine::Settings::Get().Set("ads.google.banner.error", "No fill");
  engine::Settings::Get().Set("ads.google.interstitial.error", "Timeout");
  engine::LogCapture log;
  AdMob_ZQ::RequestBanner();
  AdMob_ZQ::RequestInterstitial();
  Frames(2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                           "HandleFailedToReceiveAd event received with message: No fill"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                           "HandleInterstitialFailedToLoad event received with message: Timeout"));
  // The fill is read anew for a later request, so the same adapter can go from failing to filling
  // within one test.
  Fill("google", "banner", "always");
  AdMob_ZQ::RequestBanner();
  Frames(2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "HandleAdLoaded event received."));
  EXPECT_EQ(services::gma::BannerView::Visible().size(), 1u);
  AdMob_ZQ::DestroyBanner();
  EXPECT_TRUE(services::gma::BannerView::Visible().empty());
  AdMob_ZQ::RequestBanner();  // destroys the destroyed banner once more, harmlessly
  Frames(2);
  EXPECT_EQ(services::gma::BannerView::Visible().size(), 1u);
}

TEST_F(AdAdapters, RewardedChainPrefersGoogleThenVideoThenAppLovin) {
  engine::Engine::Get().CreateObject("Rewards")->AddComponent<RewardedAdsController>();
  // The controller registers itself as Instance when it is added; the test goes through that
  // pointer as other code would.
  RewardedAdsController* rewards = RewardedAdsController::Instance.get();
  ASSERT_NE(rewards, nullptr);
  // Before the Google adapter has started there is no rewarded slot; with nothing else ready the
  // player is told so.
  Fill("video", "rewardedVideo", "never");
  Fill("applovin", "incentivised", "never");
  // Initialised while its fill is still "never", so the video network is running but has no ad to
  // offer.
  services::VideoAds::Initialize("game", false);
  Frames(2);
  rewards->ShowRewardedAd();
  EXPECT_TRUE(Toasted("Video ad not available at this time"));

  Fill("video", "rewardedVideo", "always");
  Fill("applovin", "incentivised", "always");
  Fill("google", "rewarded", "always");
  AdMob_ZQ::CreateAndLoadRewardedAd();
  services::AppLovin::LoadRewardedInterstitial();
  Frames(3);
  // The video ad must be ready as well; otherwise Google's ad would win for lack of a rival and
  // the test would say nothing about preference.
  ASSERT_TRUE(services::VideoAds::IsReady("rewardedVideo"));
  rewards->ShowRewardedAd();
  // Stops the test here when no ad is showing, as the next lines read through the pointer.
  ASSERT_NE(services::AdSim::showing(), nullptr);
  EXPECT_EQ(services::AdSim::showing()->network, "google");
  EXPECT_EQ(services::AdSim::showing()->kind, "rewarded");
}

TEST_F(AdAdapters, GoogleRewardPaysOnEarnedBeforeClosed) {
  // Type 3 is the reward of 1000 coins, which the balance below is checked against.
  Data::AdType = 3;
  Fill("google", "rewarded", "always");
  AdMob_ZQ::CreateAndLoadRewardedAd();
  Frames(2);
  AdMob_ZQ::ShowRewardedAdmob();
  // Set only after the ad is on screen, so the shown ad is unaffected but the next load fails.
  // That leaves no rewarded ad for the second half of the test.
  Fill("google", "rewarded", "never");  // the reload that follows the close
  Frames(5 * 60 + 1);
  EXPECT_EQ(PrefsManager::GetCoinsValue(), 1000);
  EXPECT_TRUE(Toasted("Reward hase added"));
  // Not loaded: a fresh load and a log line, no reward.
  Frames(5);
  engine::LogCapture log;
  AdMob_ZQ::ShowRewardedAdmob();
  EXPECT_TRUE(log.Contains("Rewarded ad is not ready yet"));
  // Runs as long as a whole ad again, so that a late payout would show up in the balance.
  Frames(5 * 60);
  EXPECT_EQ(PrefsManager::GetCoinsValue(), 1000);
}

TEST_F(AdAdapters, VideoServiceResults) {
  // One result of the video service with the coins, the toast and the log line, including its
  // level, that it must lead to.
  struct Case {
    services::ShowResult result;
    int coins;
    const char* toast;
    engine::LogLevel level;
    const char* log;
  };
  const Case cases[] = {
      {services::ShowResult::Finished, 500, "Reward hase added", engine::LogLevel::Debug,
       "The ad was successfully shown."},
      {services::ShowResult::Skipped, 0, "try again to get reward", engine::LogLevel::Debug,
       "The ad was skipped before reaching the end."},
      {services::ShowResult::Failed, 0, "The ad failed to load", engine::LogLevel::Error,
       "The ad failed to be shown."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toast);
    // Each case starts from a new engine and store, because the coins are compared as a total and
    // the toast history as a whole list: anything left from the case before would fail them.
    engine::ResetAll();
    SetUp();
    Data::AdType = 2;
    auto* rewards = engine::Engine::Get().CreateObject("R")->AddComponent<RewardedAdsController>();
    engine::LogCapture log;
    // The result is handed over directly, with no ad shown, so only the reaction to it is tested.
    rewards->HandleShowResult(c.result);
    EXPECT_EQ(PrefsManager::GetCoinsValue(), c.coins);
    EXPECT_EQ(Toast::history(), std::vector<std::string>{c.toast});
    EXPECT_TRUE(log.Contains(c.level, c.log));
  }
}

// Walks the types 0 to 6: 2 pays 500, 3 and 4 pay 1000, type 4 also raises OnRewardedUser, and the
// others pay nothing. The log line is written for all of them.
TEST_F(AdAdapters, RewardTypes) {
  struct Case {
    int type;
    int coins;
    int events;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 0}, Case{2, 500, 0}, Case{3, 1000, 0},
                        Case{4, 1000, 1}, Case{5, 0, 0}, Case{6, 0, 0}}) {
    SCOPED_TRACE(c.type);
    // Empties the store and with it the coins, so each type counts from 0.
    engine::Store::Get().DeleteAll();
    int events = 0;
    int handler = Data::OnRewardedUser.Add([&] { ++events; });
    Data::AdType = c.type;
    engine::LogCapture log;
    Data::RewardedAdWatched();
    Data::RewardedAdWatched();  // two in a row pay twice by the same type
    // The balance holds both payouts: type 3, for example, ends at 2000.
    EXPECT_EQ(PrefsManager::GetCoinsValue(), 2 * c.coins);
    EXPECT_EQ(events, 2 * c.events);
    // Paying leaves the type as it was; this is what lets the second call pay the same again.
    EXPECT_EQ(Data::AdType, c.type);
    EXPECT_TRUE(log.Contains("Reward Received"));
    // The handler holds a reference to this round's events counter, so it must be gone before the
    // round ends and the counter with it.
    Data::OnRewardedUser.Remove(handler);
  }
  // A balance near the top stays at the top instead of wrapping.
  PrefsManager::SetCoinsValue(INT_MAX - 10);
  Data::AdType = 3;
  // INT_MAX - 10 plus 1000 would overflow an int by 990; the balance must stop at INT_MAX.
  Data::RewardedAdWatched();
  EXPECT_EQ(PrefsManager::GetCoinsValue(), INT_MAX);
}

// The menus' own payouts (the truck selection's and the main menu's rewarded videos, a completed
// offer) go through the same balance as the ad rewards: at the top they hold there too.
TEST_F(AdAdapters, MenuRewardsHoldAtTheTopOfTheBalance) {
  auto* dogs = engine::Engine::Get().CreateObject("Dogs")->AddComponent<DogSelectionManager>();
  auto* menu = engine::Engine::Get().CreateObject("Menu")->AddComponent<MainMenuManager>();
  auto* offers = engine::Engine::Get().CreateObject("Offers")->AddComponent<StoreScript>();
  // An offer that needs one video, with one already counted, so that WatchStatus pays at once.
  offers->numberOfvideo = {1};
  offers->reward = {300};
  offers->CurrentVideoNo = 1;
  const std::pair<const char*, std::function<void()>> payouts[] = {
      {"truck selection video", [&] { dogs->GiveVideoReward(); }},
      {"main menu video", [&] { menu->RewardedToUser(); }},
      {"offer", [&] { offers->WatchStatus(); }},
  };
  for (const auto& [name, pay] : payouts) {
    SCOPED_TRACE(name);
    PrefsManager::SetCoinsValue(1000);
    pay();
    // The size of the payout is measured, not written down, so the test holds if an amount
    // changes.
    const int paid = PrefsManager::GetCoinsValue() - 1000;
    EXPECT_GT(paid, 0);
    // Leaves room for only half the payout. With one of 300 the balance starts 150 below the top,
    // and the payment would go 150 past it.
    PrefsManager::SetCoinsValue(INT_MAX - paid / 2);
    pay();
    EXPECT_EQ(PrefsManager::GetCoinsValue(), INT_MAX);
  }
}

class AppLovinEvents : public AdAdapters {
 protected:
  // The base set-up resets the engine and so must come first; a listener made before it would be
  // lost. The one frame lets the component start before a test sends it events.
  void SetUp() override {
    AdAdapters::SetUp();
    lovin = engine::Engine::Get().CreateObject("Lovin")->AddComponent<Lovin_ZQ>();
    Frames(1);
  }
  Lovin_ZQ* lovin = nullptr;
};

// The cases pin down the order of the steps. The marker may sit inside a longer first field but
// must match in case; the second field must be a number as a whole, with spaces, signs and
// exponents allowed; then the volume goes to full; only then is a third field required for the
// payout. Hence "REWARDAPPROVEDINFO|1" restores the sound but pays nothing, and "1.5x" does
// neither.
TEST_F(AppLovinEvents, ApprovalTexts) {
  struct Case {
    std::string text;
    bool paid;
    bool volumeSet;
  };
  const Case cases[] = {
      {"REWARDAPPROVEDINFO|1|coins", true, true},
      {"REWARDAPPROVEDINFO| 2.5 |coins|extra", true, true},
      {"xxREWARDAPPROVEDINFOxx|-3e2|c", true, true},
      {"REWARDAPPROVEDINFO|1", false, true},
      {"REWARDAPPROVEDINFO|1.5x|coins", false, false},
      {"REWARDAPPROVEDINFO||coins", false, false},
      {"REWARDAPPROVEDINFO", false, false},
      {"rewardapprovedinfo|1|coins", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::Store::Get().DeleteAll();
    // The coins come from this type and not from the amount in the text: 1, 2.5 and -3e2 all pay
    // 1000.
    Data::AdType = 3;
    // A volume other than 1 shows whether the event touched it.
    engine::AudioListener::SetVolume(0.25f);
    lovin->onAppLovinEventReceived(c.text);
    EXPECT_EQ(PrefsManager::GetCoinsValue(), c.paid ? 1000 : 0);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), c.volumeSet ? 1.0f : 0.25f);
  }
}

TEST_F(AppLovinEvents, NothingIsDoneWhileNoNetworkIsReachable) {
  Data::AdType = 3;
  engine::Settings::Get().Set("network.reachable", "off");
  lovin->onAppLovinEventReceived("REWARDAPPROVEDINFO|1|coins");
  lovin->onAppLovinEventReceived("DISPLAYEDINTER");
  EXPECT_EQ(PrefsManager::GetCoinsValue(), 0);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
  engine::Settings::Get().Set("network.reachable", "on");
  // The very text that was ignored above now pays, so the network alone made the difference.
  lovin->onAppLovinEventReceived("REWARDAPPROVEDINFO|1|coins");
  EXPECT_EQ(PrefsManager::GetCoinsValue(), 1000);
  EXPECT_EQ(engine::Store::Get().GetString("a", ""), "rewarded ad is called");
}

TEST_F(AppLovinEvents, AtMostAHundredReloadsAfterFailedLoads) {
  // Counts from here, since the listener's own start may already have asked for loads.
  int before = services::AppLovin::incentLoadRequests();
  // No frame runs inside the loop, so no load answers in between and the count comes from these
  // events alone: the first 100 reload, the last 50 do nothing.
  for (int i = 0; i < 150; ++i) lovin->onAppLovinEventReceived("LOADFAILED");
  EXPECT_EQ(services::AppLovin::incentLoadRequests() - before, 100);
  EXPECT_EQ(lovin->count, 100);
  // An interstitial's success clears the counter of the rewarded video's failures.
  lovin->onAppLovinEventReceived("LOADEDINTER");
  EXPECT_EQ(lovin->count, 0) << "a load that fills starts the cap over";
}

// Past the cap nothing reloads; once the network fills again (an interstitial preload fills), the
// rewarded video loads again without a visit to the menu.
TEST_F(AppLovinEvents, RewardedVideoLoadsAgainOnceTheNetworkFillsAfterTheCap) {
  services::AppLovin::Reset();
  Fill("applovin", "incentivised", "never");
  Fill("applovin", "interstitial", "never");
  auto* fresh = engine::Engine::Get().CreateObject("Lovin2")->AddComponent<Lovin_ZQ>();
  // Each failed load is answered some frame later and asks for the next one, so the listener uses
  // up its 100 reloads without any event from the test; 400 frames leave room for that.
  Frames(400);
  EXPECT_EQ(fresh->count, 100);
  int requests = services::AppLovin::incentLoadRequests();
  Frames(10);
  EXPECT_EQ(services::AppLovin::incentLoadRequests(), requests) << "capped: no more reloads";

  // Changing the fill does not load anything by itself, as nothing is asking any more. The preload
  // below brings the success that clears the count and starts the rewarded video again.
  Fill("applovin", "incentivised", "always");
  Fill("applovin", "interstitial", "always");
  services::AppLovin::PreloadInterstitial();
  Frames(5);
  EXPECT_TRUE(services::AppLovin::IsIncentReady());
  EXPECT_EQ(fresh->count, 0);
}

TEST_F(AppLovinEvents, SoundFollowsTheAdsAndEventsArriveByTheListenersName) {
  // Neither silent nor full, so both changes below can be seen; the volume from before the ad is
  // not brought back.
  engine::AudioListener::SetVolume(0.4f);
  services::AppLovin::SendEvent("VIDEOBEGAN");
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
  services::AppLovin::SendEvent("VIDEOSTOPPED");
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f) << "full volume whatever was set";
}

TEST_F(AdAdapters, AdConfiguration) {
  // Each call adds a new component, which reads the configuration afresh into static members;
  // values from an earlier call are replaced.
  auto make = [] {
    auto* ids = engine::Engine::Get().CreateObject("Ids")->AddComponent<AdsIds_ZQ>();
    return ids;
  };
  // Names only some of the keys, so the checks can tell fetched values from defaults. It is
  // applied before the first make(), which shows that being offline overrules values already at
  // hand.
  services::RemoteConfig::Apply(R"({"AdPriority0": 3, "CB_promotion": true, "AdPriority4": 9})",
                                "test");
  engine::Settings::Get().Set("network.reachable", "off");
  make();
  EXPECT_EQ(AdsIds_ZQ::AdPriority0, 0) << "no network: the offline order";
  EXPECT_FALSE(AdsIds_ZQ::CB_Promotion);
  engine::Settings::Get().Set("network.reachable", "on");
  engine::Settings::Get().Set("ads.ids.applovinSdkKey", "from-settings");
  auto* ids = make();
  EXPECT_EQ(AdsIds_ZQ::AdPriority0, 3);
  // AdPriority1 is not in the applied JSON and keeps its default of 1.
  EXPECT_EQ(AdsIds_ZQ::AdPriority1, 1);
  EXPECT_EQ(AdsIds_ZQ::AdPriority4, 9);
  EXPECT_TRUE(AdsIds_ZQ::CB_Promotion);
  EXPECT_EQ(Lovin_ZQ::sdkKey, "from-settings");
  (void)ids;
  // Nothing in this test initialises the video service itself; it comes up through the components
  // made above.
  EXPECT_TRUE(services::VideoAds::isInitialized());
}

TEST_F(AdAdapters, ScreenConversions) {
  // The conversions work from a 1280 x 720 layout. Here both sides are 1.5 times that, so 640
  // becomes 960 and 360 becomes 540, and the getR functions divide by the same factor.
  engine::Screen::Set(1920, 1080);
  EXPECT_FLOAT_EQ(AppController_ZQ::getMWidth(640), 960);
  EXPECT_FLOAT_EQ(AppController_ZQ::getRWidth(960), 640);
  EXPECT_FLOAT_EQ(AppController_ZQ::getMHeight(360), 540);
  EXPECT_FLOAT_EQ(AppController_ZQ::getRHeight(540), 360);
  engine::Screen::Set(1280, 720);
}

TEST_F(AdAdapters, TestGameplayPanels) {
  auto& e = engine::Engine::Get();
  auto* t = e.CreateObject("Test")->AddComponent<GamePlayTest_ZQ>();
  t->pasuePannel = e.CreateObject("Pause");
  t->gameOverPannel = e.CreateObject("Over");
  t->gameSuccessPannel = e.CreateObject("Success");
  t->gameOn = e.CreateObject("On");
  // New objects are active, so the three panels are hidden first; gameOn stays active as the
  // screen being played.
  for (auto* g : {t->pasuePannel.get(), t->gameOverPannel.get(), t->gameSuccessPannel.get()})
    g->SetActive(false);
  t->btnGameSuccess();
  EXPECT_TRUE(t->gameSuccessPannel->activeSelf());
  EXPECT_FALSE(t->gameOn->activeSelf());
  // Going back must close all three panels, whichever was open, and show the game again.
  t->btnBack();
  EXPECT_TRUE(t->gameOn->activeSelf());
  EXPECT_FALSE(t->gameSuccessPannel->activeSelf());
  EXPECT_FALSE(t->gameOverPannel->activeSelf());
  EXPECT_FALSE(t->pasuePannel->activeSelf());
}

}  // namespace
}  // namespace game
