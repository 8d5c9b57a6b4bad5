// The interstitial ad points: the priority walk, the decision by location, the probe's answer
// rule and its guard.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "game/ads/AdMob_ZQ.h"
#include "game/ads/AdsIds_ZQ.h"
#include "packages/services/applovin.h"
#include "packages/services/video_ads.h"
#include "tests/game/ads_fixture.h"

namespace game {
namespace {

// Tests either call AdSequence on a point directly, or activate a point and let the probe's answer
// decide what happens.
class AdSequencer : public AdsFixture {
 protected:
  // Readies the networks the case names and leaves the others unable to fill.
  void Ready(bool google, bool video, bool applovin) {
    // The fill rules have to be in place before the requests below, which start the loads.
    Fill("google", "interstitial", google ? "always" : "never");
    Fill("video", "video", video ? "always" : "never");
    Fill("applovin", "interstitial", applovin ? "always" : "never");
    AdMob_ZQ::RequestInterstitial();
    services::VideoAds::Initialize("game", false);
    services::AppLovin::PreloadInterstitial();
    Frames(2);
    // Asks the ad itself, since AdMob_ZQ::IsInterstitialReady would replace an ad that is not
    // loaded. A failed ASSERT here leaves only this helper; the test body goes on.
    ASSERT_EQ(AdMob_ZQ::interstitial->IsLoaded(), google);
    ASSERT_EQ(services::VideoAds::IsReady(), video);
    ASSERT_EQ(services::AppLovin::HasPreloadedInterstitial(), applovin);
  }
};

TEST_F(AdSequencer, PriorityWalk) {
  struct Case {
    const char* what;
    int priorities[4];
    bool google, video, applovin;
    int startCount;
    const char* shown;  // network, "" none
    // Back to 0 after an ad was shown, the slot number where an unknown code ended the walk, or 4
    // when all slots were tried in vain.
    int count;          // after the walk
  };
  // The rows fix the meaning of the codes: 0 shows Google, 2 video and 3 AppLovin. In the row with
  // -1, video is ready but its code is not in the list, so slots 0 and 1 show nothing and the walk
  // stops with count 2, before AppLovin in slot 3.
  const Case cases[] = {
      {"nothing ready", {0, 1, 2, 3}, false, false, false, 0, "", 4},
      {"only AppLovin", {0, 1, 2, 3}, false, false, true, 0, "applovin", 0},
      {"only video", {0, 1, 2, 3}, false, true, false, 0, "video", 0},
      {"Google first", {0, 1, 2, 3}, true, true, true, 0, "google", 0},
      {"AppLovin put first", {3, 0, 2, 3}, true, true, true, 0, "applovin", 0},
      {"code 7 in slot 0 ends the walk", {7, 0, 2, 3}, true, true, true, 0, "", 0},
      {"code -1 in slot 2, reached", {0, 1, -1, 3}, false, true, true, 0, "", 2},
      {"a walk cut short goes on from its slot", {0, 1, 2, 3}, true, false, true, 3, "applovin", 0},
      {"after a fruitless walk nothing runs", {0, 1, 2, 3}, true, true, true, 4, "", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Also takes down the ad shown by the row before, which Showing() would otherwise still
    // report.
    engine::ResetAll();
    SetUp();
    Ready(c.google, c.video, c.applovin);
    AdsIds_ZQ::AdPriority0 = c.priorities[0];
    AdsIds_ZQ::AdPriority1 = c.priorities[1];
    AdsIds_ZQ::AdPriority2 = c.priorities[2];
    AdsIds_ZQ::AdPriority3 = c.priorities[3];
    Adscaller_ZQ* point = Point(AdLocation::GameEnd);
    point->count = c.startCount;
    // Called directly on an inactive point, so neither the probe nor the location has a say in the
    // result.
    point->AdSequence();
    EXPECT_EQ(Showing(), c.shown);
    EXPECT_EQ(point->count, c.count);
  }
}

TEST_F(AdSequencer, AFruitlessWalkRestartsGoogleTwiceAndAsksAppLovinToPreload) {
  Ready(false, false, false);
  // This load has already been answered without an ad, so it is not part of the in-flight count
  // taken next.
  auto first = AdMob_ZQ::interstitial;
  int before = services::AdSim::loadsInFlight();
  Adscaller_ZQ* point = Point(AdLocation::GameEnd);
  point->AdSequence();
  // Two readiness checks, each replacing the interstitial with a fresh load; one AppLovin preload.
  EXPECT_TRUE(first->destroyed());
  EXPECT_NE(AdMob_ZQ::interstitial, first);
  EXPECT_TRUE(AdMob_ZQ::interstitial->loading());
  // Google was asked twice but adds one load, because the second check destroys the ad that the
  // first had just requested. The other is the AppLovin preload.
  EXPECT_EQ(services::AdSim::loadsInFlight(), before + 1 + 1);
  EXPECT_EQ(point->count, 4);
}

TEST_F(AdSequencer, DecisionByLocationAndTheRunWideCounter) {
  Probe();
  Ready(true, false, false);
  Adscaller_ZQ* menu = Point(AdLocation::MainMenu, "Menu");
  // Reaching a point starts the probe; the simulated 5 ms answer comes in the frames that follow,
  // and only then does the point decide.
  Reach(menu);
  Frames(2);
  EXPECT_EQ(AdsIds_ZQ::adsCount, 1) << "the first main-menu point counts and shows nothing";
  EXPECT_EQ(Showing(), "");
  // The counter is no longer 0, so the same point now shows an ad and leaves the counter as it is.
  Reach(menu);
  Frames(2);
  EXPECT_EQ(Showing(), "google");
  EXPECT_EQ(AdsIds_ZQ::adsCount, 1);
  services::AdSim::Close();
  Frames(3);

  // A selection point before any main-menu point of a run lets the first main-menu point show.
  engine::ResetAll();
  SetUp();
  Probe();
  Ready(true, false, false);
  Reach(Point(AdLocation::Selection, "Selection"));
  Frames(2);
  EXPECT_EQ(AdsIds_ZQ::adsCount, 1);
  EXPECT_EQ(Showing(), "google");
  services::AdSim::Close();
  Frames(3);
  // The shown ad has been used up, so the networks are readied again before the next point.
  Ready(true, false, false);
  Reach(Point(AdLocation::MainMenu, "Menu"));
  Frames(2);
  EXPECT_EQ(Showing(), "google");

  // Every end-of-play point stores "AdsShow" and counts, ad or not.
  engine::ResetAll();
  SetUp();
  Probe();
  // With nothing able to fill, the stored value and the counter below cannot depend on an ad
  // having been shown.
  Ready(false, false, false);
  Reach(Point(AdLocation::GameEnd));
  Frames(2);
  EXPECT_EQ(engine::Store::Get().GetInt("AdsShow", 0), 1);
  EXPECT_EQ(AdsIds_ZQ::adsCount, 1);
}

TEST_F(AdSequencer, ThePausePointTriesVideoThenAppLovinThenGoogle) {
  struct Case {
    bool google, video, applovin;
    const char* shown;
  };
  // Each row takes away the network that won the row before, which uncovers the next one in the
  // order.
  for (const Case& c : {Case{true, true, true, "video"}, Case{true, false, true, "applovin"},
                        Case{true, false, false, "google"}, Case{false, false, false, ""}}) {
    SCOPED_TRACE(c.shown);
    engine::ResetAll();
    SetUp();
    Probe();
    Ready(c.google, c.video, c.applovin);
    Adscaller_ZQ* pause = Point(AdLocation::Pause);
    Reach(pause);
    Frames(2);
    EXPECT_EQ(Showing(), c.shown);
    EXPECT_EQ(pause->count, 0) << "the direct pickers leave count alone";
  }
}

TEST_F(AdSequencer, ProbeAnswerRule) {
  struct Case {
    int pingMs;
    int adsCountAfter;  // the first main-menu point: 1 when decided, 0 when Google ran instead
    const char* shown;
  };
  // 119 ms is in time; 120 ms, or no answer within 1 s of game time, runs the Google step.
  for (const Case& c :
       {Case{0, 1, ""}, Case{119, 1, ""}, Case{120, 0, "google"}, Case{1500, 0, "google"}}) {
    SCOPED_TRACE(c.pingMs);
    engine::ResetAll();
    SetUp();
    engine::Settings::Get().Set("network.ping_ms", c.pingMs);
    CheckInternetPing_ZQ* probe = Probe();
    Ready(true, false, false);
    Reach(Point(AdLocation::MainMenu));
    // 100 frames are about 1.67 s, longer than the 1 s limit and than the slowest answer of 1500
    // ms.
    Frames(100);
    EXPECT_FALSE(probe->busy);
    // Tells the two paths apart: a first main-menu point that decides counts and shows nothing,
    // while the Google step shows an ad without counting.
    EXPECT_EQ(AdsIds_ZQ::adsCount, c.adsCountAfter);
    EXPECT_EQ(Showing(), c.shown);
  }
}

TEST_F(AdSequencer, ASlowAnswerWithGoogleNotReadyWalksOnFromTheCount) {
  engine::Settings::Get().Set("network.ping_ms", 300);
  Probe();
  Ready(false, false, true);
  Adscaller_ZQ* menu = Point(AdLocation::MainMenu);
  Reach(menu);
  // Half a second, so the 300 ms answer, due after 18 frames, has come. Google has no ad, and the
  // walk goes on until AppLovin shows one and count returns to 0.
  Frames(30);
  EXPECT_EQ(Showing(), "applovin");
  EXPECT_EQ(menu->count, 0);
}

TEST_F(AdSequencer, ARunningProbeDropsOtherPointsAndTheTimeOutHoldsWhilePaused) {
  engine::Settings::Get().Set("network.ping_ms", 2000);
  CheckInternetPing_ZQ* probe = Probe();
  Ready(true, false, false);
  Adscaller_ZQ* pause = Point(AdLocation::Pause, "Pause");
  Adscaller_ZQ* end = Point(AdLocation::GameEnd, "End");
  // The time-out runs on game time and the answer on real time, so with the game stopped only the
  // answer can end the probe.
  engine::Time::timeScale = 0;
  Reach(pause);
  // The probe is still busy with the pause point, so this one is neither queued nor decided later.
  Reach(end);
  Frames(90);  // 1.5 s of real time, no game time
  EXPECT_TRUE(probe->busy);
  EXPECT_LE(probe->tempTime, 1.0f / 60 + 1e-6f);
  // 125 frames in all, about 2.08 s, which is just past the 2000 ms answer.
  Frames(35);
  EXPECT_FALSE(probe->busy);
  EXPECT_EQ(Showing(), "google") << "the 2000 ms answer runs the Google step";
  EXPECT_EQ(engine::Store::Get().GetInt("AdsShow", 0), 0) << "the end point was dropped";
  EXPECT_EQ(AdsIds_ZQ::adsCount, 0);
}

TEST_F(AdSequencer, AnAnswerAfterDeactivationStillDecides) {
  engine::Settings::Get().Set("network.ping_ms", 100);
  Probe();
  Ready(true, false, false);
  Adscaller_ZQ* selection = Point(AdLocation::Selection);
  Reach(selection);
  // Switched off before a single frame has run, so the 100 ms answer, about 6 frames later, finds
  // its point inactive.
  selection->gameObject()->SetActive(false);
  Frames(10);
  EXPECT_EQ(AdsIds_ZQ::adsCount, 1);
  EXPECT_EQ(Showing(), "google");
}

TEST_F(AdSequencer, NoNetworkMeansNoProbeAndNoCounting) {
  engine::Settings::Get().Set("network.reachable", "off");
  CheckInternetPing_ZQ* probe = Probe();
  // The simulated ads load even with the network off, so an empty screen below is not for lack of
  // an ad.
  Ready(true, false, false);
  Reach(Point(AdLocation::Selection));
  // Checked straight after the activation, before a frame could have started and finished a probe.
  EXPECT_FALSE(probe->busy);
  Frames(5);
  EXPECT_EQ(AdsIds_ZQ::adsCount, 0);
  EXPECT_EQ(Showing(), "");
}

TEST_F(AdSequencer, APointWithoutAProbeSaysSo) {
  engine::LogCapture log;
  // No Probe() was placed in this test, so the point has nothing to ask: it warns and neither
  // counts nor shows.
  Reach(Point(AdLocation::Selection));
  Frames(2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no CheckInternetPing_ZQ"));
  EXPECT_EQ(AdsIds_ZQ::adsCount, 0);
}

}  // namespace
}  // namespace game
