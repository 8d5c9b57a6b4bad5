// The service stand-ins: remote configuration (file, fetch, bad values), the ad simulator's fill
// rules and event order, toasts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/net/http.h"
#include "engine/service_poll.h"
#include "engine/settings.h"
#include "engine/store/store.h"
#include "packages/services/ad_sim.h"
#include "packages/services/google_ads.h"
#include "packages/services/remote_config.h"
#include "packages/services/toast.h"
#include "packages/services/video_ads.h"
#include "tests/loopback_server.h"
#include "tests/temp_dir.h"

namespace {

using services::AdSim;
using services::RemoteConfig;

// Gives each test a reset engine, empty settings and a data directory of its own, so that a stored
// configuration or an ad setting can't leak from one test into the next.
class Services : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAll();
    engine::Settings::Get().Clear();
    data_.emplace("hauler-svc");
  }
  void TearDown() override {
    engine::ResetAll();
    engine::Settings::Get().Clear();
    // Let go last, after the engine has been reset.
    data_.reset();
  }
  // Call it before the first value is read after a reset; the tests rely on that read taking in
  // the new text.
  void WriteConfigFile(const std::string& text) {
    // Binary keeps the bytes as given, and the temporary stream closes the file by the end of the
    // statement.
    std::ofstream(RemoteConfig::File(), std::ios::binary) << text;
  }
  // A file that can't be opened reads as an empty string.
  static std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The fetch's answer, handed over by the service poll (at most 5 s of waiting for the server).
  static bool AwaitFetch() {
    // 2500 rounds with 2 ms of sleep make up the 5 s. The answer arrives inside PollServices, so
    // the state is looked at again before sleeping.
    for (int i = 0; i < 2500 && RemoteConfig::fetching(); ++i) {
      engine::PollServices();
      if (RemoteConfig::fetching()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // False when time ran out, which the callers turn into a failed assertion.
    return !RemoteConfig::fetching();
  }
  // Steps of a fixed 1/60 s, so 60 frames are one second whatever the machine's speed.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Get().Tick(1.0f / 60);
  }
  // Optional, so that SetUp and TearDown choose when the directory comes and goes.
  std::optional<testdirs::TempDataDir> data_;
};

TEST_F(Services, RemoteValuesFromTheFileWithDefaultsForAbsentAndWrongValues) {
  // One good number and one good bool, then a number in quotes, a fraction, and a whole number
  // above the int limit of 2147483647.
  WriteConfigFile(R"({"AdPriority0": 3, "AdPriority1": "2", "CB_promotion": true,
                      "AdPriority2": 1.5, "AdPriority3": 99999999999})");
  engine::LogCapture log;
  EXPECT_EQ(RemoteConfig::GetInt("AdPriority0", 0), 3);
  EXPECT_EQ(RemoteConfig::GetBool("CB_promotion", false), true);
  EXPECT_EQ(RemoteConfig::GetInt("AdPriority4", 4), 4);  // absent: no warning
  EXPECT_EQ(RemoteConfig::GetInt("AdPriority1", 1), 1);
  // Read a second time on purpose: the count below must not grow with it.
  EXPECT_EQ(RemoteConfig::GetInt("AdPriority1", 1), 1);
  EXPECT_EQ(RemoteConfig::GetInt("AdPriority2", 2), 2);
  EXPECT_EQ(RemoteConfig::GetInt("AdPriority3", 3), 3);  // does not fit an int
  EXPECT_EQ(RemoteConfig::GetBool("AdPriority0", false), false);
  int warnings = 0;
  for (auto& l : log.lines()) warnings += l.level == engine::LogLevel::Warning;
  // The four are AdPriority1, 2 and 3 read as ints and AdPriority0 read as a bool. The absent
  // AdPriority4 adds none.
  EXPECT_EQ(warnings, 4) << "one warning per key read with the wrong type";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'AdPriority1' should be a whole number"));
}

TEST_F(Services, ABadDocumentReadsAsDefaults) {
  for (const std::string& text : std::vector<std::string>{
           "not json", "[1, 2]", "{\"AdPriority0\": ", std::string(70000, ' ')}) {
    // Without a reset for each text, values and warnings from the previous one could answer for
    // this one.
    engine::ResetAll();
    WriteConfigFile(text);
    engine::LogCapture log;
    EXPECT_EQ(RemoteConfig::GetInt("AdPriority0", 0), 0) << text.substr(0, 20);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "remote config:")) << text.substr(0, 20);
  }
}

TEST_F(Services, AFetchReplacesValuesAndFileAFailedOneKeepsThem) {
  testsupport::LoopbackServer server;
  server.Serve("/config", R"({"AdPriority0": 2})");
  // Cut off in the middle, so the request succeeds but its body doesn't parse.
  server.Serve("/broken", R"({"AdPriority0": )");
  WriteConfigFile(R"({"AdPriority0": 3})");

  engine::Settings::Get().Set("remote_config.url", server.url("/config"));
  RemoteConfig::Start();
  // No race with the server here: the answer is handed over by the poll, which hasn't run since
  // Start.
  EXPECT_EQ(RemoteConfig::GetInt("AdPriority0", 0), 3) << "the stored values until the answer";
  ASSERT_TRUE(AwaitFetch());
  EXPECT_EQ(RemoteConfig::GetInt("AdPriority0", 0), 2);
  EXPECT_EQ(Read(RemoteConfig::File()), R"({"AdPriority0": 2})");

  // Two ways to fail: a body that isn't valid JSON, and a path the server was given nothing for.
  for (std::string path : {"/broken", "/missing"}) {
    // After the reset, the 2 expected below has to come from the file that the good fetch wrote;
    // the file started out with 3.
    engine::ResetAll();
    engine::Settings::Get().Set("remote_config.url", server.url(path));
    RemoteConfig::Start();
    ASSERT_TRUE(AwaitFetch()) << path;
    EXPECT_EQ(RemoteConfig::GetInt("AdPriority0", 0), 2) << path;
    EXPECT_EQ(Read(RemoteConfig::File()), R"({"AdPriority0": 2})") << path;
  }
}

// No seed is set, so the repeat rests on ResetAll putting the simulator back to the same starting
// state.
TEST_F(Services, FillRateWithASeedRepeats) {
  engine::Settings::Get().Set("ads.google.interstitial.fill", 0.5);
  engine::Settings::Get().Set("ads.google.interstitial.load_s", 0);
  auto run = [&] {
    std::string fills;
    for (int i = 0; i < 24; ++i) {
      AdSim::StartLoad("google", "interstitial",
                       [&](bool filled, const std::string&) { fills += filled ? '1' : '0'; });
      // Enough for a load of 0 s to answer before the next begins, which keeps the digits in
      // order.
      Frames(2);
    }
    return fills;
  };
  std::string first = run();
  engine::ResetAll();
  engine::Settings::Get().Set("ads.google.interstitial.fill", 0.5);
  engine::Settings::Get().Set("ads.google.interstitial.load_s", 0);
  EXPECT_EQ(run(), first);
  // Both outcomes must occur, or a simulator that gives the same answer each time would pass the
  // comparison above.
  EXPECT_NE(first.find('0'), std::string::npos);
  EXPECT_NE(first.find('1'), std::string::npos);
}

// A desktop has no ad network: by default only what the player asks for (rewarded videos) fills;
// the settings file turns the forced formats on, and a bad value keeps the kind's own default.
TEST_F(Services, OnlyRewardedKindsFillByDefault) {
  struct Case {
    const char* network;
    const char* kind;
    bool fills;
  };
  const Case cases[] = {{"google", "banner", false},       {"google", "interstitial", false},
                        {"google", "rewarded", true},      {"video", "video", false},
                        {"video", "rewardedVideo", true},  {"applovin", "interstitial", false},
                        {"applovin", "incentivised", true}};
  auto fills = [&](const Case& c) {
    // Stays empty if no answer comes within the two frames, so a lost callback differs from a
    // refusal and fails either expectation.
    std::optional<bool> filled;
    engine::Settings::Get().Set(std::string("ads.") + c.network + "." + c.kind + ".load_s", 0);
    AdSim::StartLoad(c.network, c.kind, [&](bool f, const std::string&) { filled = f; });
    Frames(2);
    return filled;
  };
  for (const Case& c : cases) {
    const std::string key = std::string("ads.") + c.network + "." + c.kind + ".fill";
    EXPECT_EQ(fills(c), std::optional<bool>(c.fills)) << key;
    engine::Settings::Get().Set(key, "always");
    EXPECT_EQ(fills(c), std::optional<bool>(true)) << key << " always";
    // Set straight after "always", so falling back to the previous setting instead of the kind's
    // default would show for the kinds that don't fill.
    engine::Settings::Get().Set(key, "sometimes");
    EXPECT_EQ(fills(c), std::optional<bool>(c.fills)) << key << " with a bad value";
  }
}

// Only a rewarded ad asks for the house ad it features.
TEST_F(Services, ARewardedAdShowsTheHouseAd) {
  int asked = 0;
  // The hook is static and holds a reference to a local, so it is cleared at the end of the test.
  AdSim::houseAd = [&] {
    ++asked;
    return std::string("Harbour Crane");
  };
  services::ShownAd forced;
  forced.network = "google";
  forced.kind = "interstitial";
  ASSERT_TRUE(AdSim::Show(forced));
  EXPECT_EQ(AdSim::showing()->houseAd, "");
  // Ends the forced ad before the next is shown. The hook outlives this call, as the rewarded ad
  // below still reaches it.
  AdSim::Reset();
  services::ShownAd rewarded;
  rewarded.network = "google";
  rewarded.kind = "rewarded";
  rewarded.rewarded = true;
  ASSERT_TRUE(AdSim::Show(rewarded));
  EXPECT_EQ(AdSim::showing()->houseAd, "Harbour Crane");
  EXPECT_EQ(asked, 1);
  AdSim::houseAd = nullptr;
}

TEST_F(Services, LoadsTakeTheirTimeAndFailWithTheConfiguredMessage) {
  auto& s = engine::Settings::Get();
  s.Set("ads.google.interstitial.fill", "never");
  s.Set("ads.google.interstitial.error", "Network Error");
  // Half a second is 30 frames: after 29 nothing may have been raised, and after 31 the failure
  // must have been.
  s.Set("ads.google.interstitial.load_s", 0.5);
  auto ad = std::make_shared<services::gma::InterstitialAd>("unit");
  std::string failed;
  ad->OnAdFailedToLoad.Add([&](const std::string& m) { failed = m; });
  ad->LoadAd({});
  Frames(29);
  EXPECT_EQ(failed, "");
  Frames(2);
  EXPECT_EQ(failed, "Network Error");
  EXPECT_FALSE(ad->IsLoaded());
}

TEST_F(Services, ARewardedVideoRaisesItsEventsInTheSdksOrder) {
  engine::Settings::Get().Set("ads.google.rewarded.load_s", 0);
  engine::Settings::Get().Set("ads.google.rewarded.show_s", 1);
  auto ad = std::make_shared<services::gma::RewardedAd>("unit");
  std::vector<std::string> events;
  ad->OnAdLoaded.Add([&] { events.push_back("loaded"); });
  ad->OnAdOpening.Add([&] { events.push_back("opening"); });
  ad->OnUserEarnedReward.Add([&](const services::gma::Reward&) { events.push_back("earned"); });
  ad->OnAdClosed.Add([&] { events.push_back("closed"); });
  ad->LoadAd({});
  Frames(2);
  ad->Show();
  EXPECT_EQ(events, std::vector<std::string>{"loaded"}) << "nothing inside the show call";
  ASSERT_NE(AdSim::showing(), nullptr);
  EXPECT_TRUE(AdSim::showing()->rewarded);
  // Three frames more than the 1 s show. Nobody calls Close here: the ad closes by itself.
  Frames(63);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "earned", "closed"}));
  EXPECT_EQ(AdSim::showing(), nullptr);
}

TEST_F(Services, ClosingARewardedVideoEarlyEarnsNothing) {
  engine::Settings::Get().Set("ads.video.rewardedVideo.load_s", 0);
  // Makes the ad wait for Close, standing in for the player's tap.
  AdSim::interactive = true;
  // Initialize starts the loading itself; no load is asked for before IsReady.
  services::VideoAds::Initialize("game", false);
  Frames(2);
  ASSERT_TRUE(services::VideoAds::IsReady("rewardedVideo"));
  std::vector<services::ShowResult> results;
  services::VideoAds::Show("rewardedVideo", [&](services::ShowResult r) { results.push_back(r); });
  // Half a second in, well before the video's end, so closing counts as skipping.
  Frames(30);
  AdSim::Close();
  Frames(2);
  ASSERT_EQ(results, std::vector<services::ShowResult>{services::ShowResult::Skipped});
  // Watched to its end, the player closes it afterwards: finished.
  Frames(2);
  services::VideoAds::Show("rewardedVideo", [&](services::ShowResult r) { results.push_back(r); });
  Frames(6 * 60);
  EXPECT_NE(AdSim::showing(), nullptr) << "the card waits for its close button";
  // Closing an ad loads the next one. With that load refused, the Show further down finds nothing
  // ready.
  engine::Settings::Get().Set("ads.video.rewardedVideo.fill", "never");  // for the reload
  AdSim::Close();
  Frames(2);
  EXPECT_EQ(results.back(), services::ShowResult::Finished);
  // Not ready: failed, in a later frame.
  services::VideoAds::Show("rewardedVideo", [&](services::ShowResult r) { results.push_back(r); });
  Frames(1);
  EXPECT_EQ(results.back(), services::ShowResult::Failed);
}

// At 60 frames a second the limits are 120 and 210 frames; each is checked one frame before and
// one after.
TEST_F(Services, ToastsLastTwoOrThreeAndAHalfSeconds) {
  services::Toast::ShowShort("short");
  Frames(119);
  EXPECT_EQ(services::Toast::visible().size(), 1u);
  Frames(2);
  EXPECT_TRUE(services::Toast::visible().empty());
  services::Toast::ShowLong("long");
  Frames(209);
  EXPECT_EQ(services::Toast::visible().size(), 1u);
  Frames(2);
  EXPECT_TRUE(services::Toast::visible().empty());
  // The history keeps toasts that have left the screen, oldest first.
  EXPECT_EQ(services::Toast::history(), (std::vector<std::string>{"short", "long"}));
}

}  // namespace
