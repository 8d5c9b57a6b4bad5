// The coin count-up of the level complete panel and the elapsed-time clock on the vehicles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/store/store.h"
#include "engine/time.h"
#include "engine/ui/widgets.h"
#include "game/core/PrefsManager.h"
#include "game/mission/LevelManger.h"
#include "game/world/CounterUp.h"
#include "game/world/MoneyCounterAdd.h"

namespace game {
namespace {

using engine::Engine;
using engine::GameObject;
using engine::Text;
using engine::Time;

constexpr float kFrame = 1 / 60.f;

// Counts over the whole event list of the headless audio output, so the number only grows until a
// test clears the list.
int OneShotsOf(const std::string& source) {
  int n = 0;
  for (auto& e : engine::Audio::Get().headless()->events)
    if (e.kind == engine::AudioEvent::OneShot && e.source == source) ++n;
  return n;
}
int StopsOf(const std::string& source) {
  int n = 0;
  for (auto& e : engine::Audio::Get().headless()->events)
    if (e.kind == engine::AudioEvent::Stop && e.source == source) ++n;
  return n;
}

// Builds the level complete panel by hand: a counter with two texts, a sound source, a star object
// and a buttons object. The panel stays inactive while it is wired up, because activating it is
// what starts the count.
class CountUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAll();
    engine::Store::OpenInMemory();

    // The mission controller is only read here, so it stays inactive (its start would set up a
    // whole level) and is registered by hand.
    auto* gm = Engine::Get().CreateObject("GameManager");
    gm->SetActive(false);
    manager = gm->AddComponent<LevelManger>();
    // Eleven entries for levels 1 to 11; 25 is less than the number of reward steps and 0 stands
    // for no reward, the two edge cases of the table test.
    manager->reward = {100, 25, 0, 30, 45, 60, 70, 80, 90, 100, 110};
    LevelManger::instance = manager;

    panel = Engine::Get().CreateObject("LevelComplete");
    panel->SetActive(false);
    counter = panel->AddComponent<MoneyCounterAdd>();
    // Seconds between two ticks; the 33 ticks of a full count take about 3.3 s.
    counter->rate = 0.1f;
    auto* sound = Engine::Get().CreateObject("CoinsSound", panel);
    counter->coinsSource = sound->AddComponent<engine::AudioSource>();
    tick = std::make_shared<engine::AudioClip>();
    tick->name = "tick";
    tick->samples.assign(11025, 0.1f);  // still sounding when an entry ends and stops it
    counter->coinsCountSound = tick;
    // The order matters: index 0 shows the coins and index 1 the reward, and text() and RunCount
    // rely on it.
    for (const char* name : {"CoinsValue", "RewardValue"}) {
      auto* t = Engine::Get().CreateObject(name, panel)->AddComponent<Text>();
      // A mark the count never writes, so an untouched text cannot pass for a counted "0".
      t->text = "-";
      counter->rewradMoneyText.push_back(t);
    }
    star = Engine::Get().CreateObject("Stars", panel);
    star->SetActive(false);
    counter->startsObj = star;
    buttons = Engine::Get().CreateObject("Buttons", panel);
    buttons->SetActive(false);
    counter->AllButton = buttons;
  }
  // A clean fixture for the next case of a table (restores what SetUp changed first).
  void Fresh() {
    TearDown();
    SetUp();
  }
  // Opens a new in-memory store, so the LEVEL written by one test does not reach the next.
  void TearDown() override {
    engine::ResetAll();
    engine::Store::OpenInMemory();
  }

  std::string text(int i) const { return counter->rewradMoneyText[size_t(i)]->text; }

  // Runs frames until the count has ended (time scale 0) and records, tick by tick, the text of
  // the entry being counted right after the tick sounded.
  struct Run {
    std::vector<std::string> coinTicks, rewardTicks;
    float firstTickAt = -1;
  };
  // Ticks are recognised by a rise in the number of one-shots after a frame. If the count never
  // stops game time, maxFrames ends the loop and the caller's checks fail instead of hanging.
  Run RunCount(int maxFrames = 2000) {
    Run r;
    int heard = 0;
    for (int f = 0; f < maxFrames && Time::timeScale != 0; ++f) {
      Engine::Get().Tick(kFrame);
      int now = OneShotsOf("CoinsSound");
      // Two ticks in one frame would hide the text of the first, so the recorded lists would no
      // longer be complete.
      EXPECT_LE(now - heard, 1) << "one tick per step";
      if (now > heard) {
        if (r.firstTickAt < 0) r.firstTickAt = Time::time;
        // The coins take exactly three ticks, so the fourth and later ones belong to the reward.
        if (now <= 3)
          r.coinTicks.push_back(text(0));
        else
          r.rewardTicks.push_back(text(1));
      }
      heard = now;
    }
    return r;
  }

  LevelManger* manager = nullptr;
  GameObject* panel = nullptr;
  MoneyCounterAdd* counter = nullptr;
  GameObject* star = nullptr;
  GameObject* buttons = nullptr;
  std::shared_ptr<engine::AudioClip> tick;
};

std::vector<std::string> Repeat(const std::string& s, int n) {
  return std::vector<std::string>(size_t(n), s);
}
// The running figures of n equal steps, for example Steps(3, 30) gives "3", "6" and so on up to
// "90".
std::vector<std::string> Steps(int step, int n) {
  std::vector<std::string> out;
  for (int k = 1; k <= n; ++k) out.push_back(std::to_string(k * step));
  return out;
}

TEST_F(CountUpTest, EveryTickShowsTheRunningFigureAndEachEntryEndsOnItsExactValue) {
  struct Case {
    const char* what;
    int coins;
    // Levels count from 1 and the reward table from 0.
    int level;  // reward = manager->reward[level - 1]
    std::vector<std::string> coinTicks;
    std::string coinEnd;
    std::vector<std::string> rewardTicks;
    std::string rewardEnd;
  };
  // The step is a whole-number division, by 3 for coins and by 30 for the reward. 100 / 30 gives
  // 3, so the last tick shows 90 and the entry then ends on 100; 20 / 3 gives 6, so 18 is followed
  // by 20. Values below the divisor have a step of 0 and show "0" until the end.
  const Case cases[] = {
      {"no coins, reward 100", 0, 1, Repeat("0", 3), "0", Steps(3, 30), "100"},
      {"two coins, reward below 30", 2, 2, Repeat("0", 3), "2", Repeat("0", 30), "25"},
      {"three coins picked up", 30, 4, {"10", "20", "30"}, "30", Steps(1, 30), "30"},
      {"coins with a remainder, no reward", 20, 3, {"6", "12", "18"}, "20", Repeat("0", 30), "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    // Level and coins are set before the panel is activated, because the list of entries is built
    // at that moment.
    engine::Store::Get().SetInt("LEVEL", c.level);
    manager->coinsCounter = c.coins;
    panel->SetActive(true);
    Run r = RunCount();
    EXPECT_EQ(r.coinTicks, c.coinTicks);
    EXPECT_EQ(r.rewardTicks, c.rewardTicks);
    EXPECT_EQ(text(0), c.coinEnd);
    EXPECT_EQ(text(1), c.rewardEnd);
    EXPECT_EQ(counter->reward, manager->reward[size_t(c.level - 1)]);
    // 3 coin ticks and 30 reward ticks, whatever the values are, even when both steps are 0.
    EXPECT_EQ(OneShotsOf("CoinsSound"), 33);
    EXPECT_EQ(StopsOf("CoinsSound"), 2) << "the source stops after each entry";
    EXPECT_TRUE(buttons->activeSelf());
    EXPECT_TRUE(counter->addCointList.empty());
    // The count ends by stopping game time, which is also the signal RunCount waits for.
    EXPECT_EQ(Time::timeScale, 0.0f);
  }
}

TEST_F(CountUpTest, StarAtHalfASecondCountFromThreeSecondsThenButtonsAndPause) {
  manager->coinsCounter = 10;
  Time::timeScale = 0;  // the HUD may have left the game paused
  panel->SetActive(true);
  EXPECT_EQ(Time::timeScale, 1.0f) << "opening the panel lets game time run";
  // No LEVEL is stored here, and the reward is that of level 1.
  EXPECT_EQ(counter->addCointList, (std::vector<int>{10, 100}));
  EXPECT_TRUE(counter->IsInvoking("StartOn"));
  EXPECT_TRUE(counter->IsInvoking("ScoreCounter"));

  while (Time::time < 0.45f) Engine::Get().Tick(kFrame);
  EXPECT_FALSE(star->activeSelf());
  while (Time::time < 0.55f) Engine::Get().Tick(kFrame);
  EXPECT_TRUE(star->activeSelf());

  Run r = RunCount();
  EXPECT_GE(r.firstTickAt, 3.0f - 1e-4f);
  // Two frames of slack, because the wait can only end on a frame and the steps of 1/60 s do not
  // add up exactly.
  EXPECT_LT(r.firstTickAt, 3.0f + 2 * kFrame);
  EXPECT_TRUE(buttons->activeSelf());
  // 33 steps of 0.1 s after the 3 s wait.
  EXPECT_NEAR(Time::time, 3.0f + 3.3f, 0.1f);

  // Paused: nothing moves any more.
  for (int f = 0; f < 120; ++f) Engine::Get().Tick(kFrame);
  // Two more seconds of frames add no tick, since game time stands still.
  EXPECT_EQ(OneShotsOf("CoinsSound"), 33);
  EXPECT_EQ(text(1), "100");
}

TEST_F(CountUpTest, ReopeningThePanelStartsOverAndAHiddenPanelStartsNothing) {
  manager->coinsCounter = 30;
  panel->SetActive(true);
  while (Time::time < 3.5f) Engine::Get().Tick(kFrame);
  // At 3.5 s the count is under way, so the panel is hidden in the middle of it.
  ASSERT_GT(OneShotsOf("CoinsSound"), 0);
  panel->SetActive(false);  // the count routine stops with the panel

  // RunCount starts from 0 heard ticks; ticks left over from the first opening would be taken for
  // new ones and shift coins into the reward list.
  engine::Audio::Get().headless()->events.clear();
  panel->SetActive(true);
  Run r = RunCount();
  EXPECT_EQ(r.coinTicks, (std::vector<std::string>{"10", "20", "30"}));
  EXPECT_EQ(r.rewardTicks, Steps(3, 30)) << "one count from the start, not two interleaved";
  EXPECT_EQ(text(1), "100");

  // Hidden before its delayed steps are due: the star and the count never come.
  Fresh();
  panel->SetActive(true);
  Engine::Get().Tick(kFrame);
  panel->SetActive(false);
  // Five seconds, well past both the star at 0.5 s and the count at 3 s.
  for (int f = 0; f < 300; ++f) Engine::Get().Tick(kFrame);
  EXPECT_FALSE(star->activeSelf());
  EXPECT_EQ(OneShotsOf("CoinsSound"), 0);
  // A finished count would have set this to 0.
  EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(CountUpTest, ALevelWithoutARewardEntryCountsZeroInsteadOfReadingPastTheTable) {
  // Level 12 would be index 11, one past the last of the eleven entries.
  engine::Store::Get().SetInt("LEVEL", 12);
  manager->coinsCounter = 20;
  panel->SetActive(true);
  RunCount();
  EXPECT_EQ(text(0), "20");
  EXPECT_EQ(text(1), "0");
  // The missing reward does not hold up the end of the count; the buttons still appear.
  EXPECT_TRUE(buttons->activeSelf());
}

// --- CounterUp -------------------------------------------------------------------------------

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAll();
    clock = Engine::Get().CreateObject("Truck")->AddComponent<CounterUp>();
  }
  void TearDown() override { engine::ResetAll(); }
  // 0.25 s frames add up exactly in binary, so whole seconds land on exact values.
  void Run(float seconds) {
    // Four frames make a second; the added 0.5 rounds to the nearest frame before the cut to int.
    for (int f = 0; f < int(seconds * 4 + 0.5f); ++f) Engine::Get().Tick(0.25f);
  }
  CounterUp* clock = nullptr;
};

TEST_F(ClockTest, ElapsedTimeReadsMinutesAndSeconds) {
  Run(5);
  EXPECT_EQ(clock->timer, "00:05");
  Run(0.75f);
  EXPECT_EQ(clock->timer, "00:05") << "seconds are truncated, not rounded";
  // 5.75 s and 59.25 s make 65 s in all, so one minute has rolled over.
  Run(59.25f);
  EXPECT_EQ(clock->timer, "01:05");
  EXPECT_EQ(clock->minuteCount, 1);
}

TEST_F(ClockTest, TheStringIsBuiltBeforeTheRollOverAndMinutesWrapAFrameLater) {
  Run(59.75f);
  EXPECT_EQ(clock->timer, "00:59");
  Run(0.25f);  // seconds reach 60 on this frame
  // The string is made from the 60 seconds before they are turned into a minute, so "00:60" shows
  // for one frame.
  EXPECT_EQ(clock->timer, "00:60");
  EXPECT_EQ(clock->secondsCount, 0.0f);
  EXPECT_EQ(clock->minuteCount, 1);
  Run(0.25f);
  EXPECT_EQ(clock->timer, "01:00");

  // Placed one frame before the hour to avoid running 3600 s of frames.
  clock->minuteCount = 59;
  clock->secondsCount = 59.75f;
  Run(0.25f);
  EXPECT_EQ(clock->timer, "59:60");
  EXPECT_EQ(clock->minuteCount, 60);
  Run(0.25f);
  EXPECT_EQ(clock->timer, "60:00") << "the wrap follows the string";
  EXPECT_EQ(clock->minuteCount, 0);
  Run(0.25f);
  // The minutes were set back to 0 only after the last string was built, so the change shows one
  // frame later.
  EXPECT_EQ(clock->timer, "00:00");
}

TEST_F(ClockTest, ScaledTimeOnlyAndAStoppedClockKeepsItsLastString) {
  Run(3);
  Time::timeScale = 0;
  Run(10);
  EXPECT_EQ(clock->timer, "00:03") << "a paused game does not count";
  Time::timeScale = 2;
  // One second of frames at double speed adds two seconds to the three already counted.
  Run(1);
  EXPECT_EQ(clock->timer, "00:05");
  clock->stopTimer = true;
  Run(30);
  EXPECT_EQ(clock->timer, "00:05");
  // A stopped clock gathers no hidden time either: the seconds stay at 5 and do not just stop
  // being shown.
  EXPECT_EQ(clock->secondsCount, 5.0f);
}

}  // namespace
}  // namespace game
