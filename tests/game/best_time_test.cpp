// Best times: the level complete dialog keeps the fastest time of each level in each environment
// and marks a beaten best; the level grid's tiles show the stored best of their environment.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "engine/store/store.h"
#include "engine/ui/widgets.h"
#include "game/core/LevelTimes.h"
#include "game/core/PrefsManager.h"
#include "game/frontend/BestTimeTile.h"
#include "game/mission/LevelBestTime.h"
#include "game/mission/LevelManger.h"
#include "game/world/CounterUp.h"

namespace game {
namespace {

using engine::Engine;
using engine::GameObject;
using engine::Store;
using engine::Text;

class BestTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAll();
    Store::OpenInMemory();
    auto* gm = Engine::Get().CreateObject("GameManager");
    gm->SetActive(false);
    manager = gm->AddComponent<LevelManger>();
    LevelManger::instance = manager;
    auto* truck = Engine::Get().CreateObject("Truck");
    clock = truck->AddComponent<CounterUp>();
    clock->stopTimer = true;
    manager->selectPlayer = truck;
    NewDialog();
  }
  void TearDown() override {
    engine::ResetAll();
    Store::OpenInMemory();
  }
  // A fresh dialog, as the next visit of the gameplay scene has.
  void NewDialog() {
    dialog = Engine::Get().CreateObject("LevelComplete");
    dialog->SetActive(false);
    best = dialog->AddComponent<LevelBestTime>();
    best->bestTime = Engine::Get().CreateObject("BestValue", dialog)->AddComponent<Text>();
    badge = Engine::Get().CreateObject("NewBest", dialog);
    best->newBest = badge;
  }
  // Wins `level` of `env` in `seconds` on the truck's clock and opens the dialog.
  void Won(int env, int level, float seconds) {
    PrefsManager::SetLevelMode(env);
    PrefsManager::SetCurrentLevel(level);
    clock->minuteCount = int(seconds / 60);
    clock->secondsCount = seconds - 60.0f * float(clock->minuteCount);
    dialog->SetActive(true);
    Engine::Get().Tick(1 / 60.f);
  }

  LevelManger* manager = nullptr;
  CounterUp* clock = nullptr;
  GameObject* dialog = nullptr;
  GameObject* badge = nullptr;
  LevelBestTime* best = nullptr;
};

TEST_F(BestTimeTest, KeepsTheFastestTimeAndMarksOnlyABestBeatenOnTheClock) {
  struct Case {
    const char* what;
    float seconds;
    float stored;  // the best afterwards
    const char* shown;
    bool mark;
  };
  // One level played again and again, each a new visit of the scene.
  const Case plays[] = {
      {"the first win sets the best, nothing was beaten", 95.4f, 95.4f, "01:35", false},
      {"slower keeps the best", 101.0f, 95.4f, "01:35", false},
      {"faster within the same clock second is kept, not announced", 95.1f, 95.1f, "01:35", false},
      {"faster by a clock second is a new best", 94.9f, 94.9f, "01:34", true},
      {"equal is not a new best", 94.9f, 94.9f, "01:34", false},
  };
  for (const Case& c : plays) {
    SCOPED_TRACE(c.what);
    NewDialog();
    Won(1, 7, c.seconds);
    EXPECT_NEAR(PrefsManager::GetBestTime(1, 7), c.stored, 1e-3);
    EXPECT_EQ(best->bestTime->text, c.shown);
    EXPECT_EQ(badge->activeSelf(), c.mark);
  }
  // Each environment and level keeps its own; the keys are named as the README says.
  EXPECT_EQ(PrefsManager::GetBestTime(0, 7), -1.0f);
  EXPECT_EQ(PrefsManager::GetBestTime(1, 6), -1.0f);
  EXPECT_TRUE(Store::Get().HasKey("BestTime1_7"));
  NewDialog();
  Won(2, 7, 130);
  EXPECT_EQ(best->bestTime->text, "02:10");
  EXPECT_NEAR(PrefsManager::GetBestTime(1, 7), 94.9f, 1e-3);
}

TEST_F(BestTimeTest, ADialogShownAgainInTheSameVisitRecordsNothingMore) {
  Won(0, 3, 80);
  NewDialog();
  Won(0, 3, 70);
  ASSERT_TRUE(badge->activeSelf());
  dialog->SetActive(false);
  clock->secondsCount = 5;  // a clock that ran on must not record a second, faster time
  dialog->SetActive(true);
  EXPECT_NEAR(PrefsManager::GetBestTime(0, 3), 70.0f, 1e-3);
  EXPECT_EQ(best->bestTime->text, "01:10");
}

TEST_F(BestTimeTest, NoClockOrAStoredValueThatIsNoTimeLeavesNoBest) {
  manager->selectPlayer = Engine::Get().CreateObject("Forklift");
  Won(0, 2, 50);
  EXPECT_EQ(PrefsManager::GetBestTime(0, 2), -1.0f);
  EXPECT_EQ(best->bestTime->text, "--:--");
  EXPECT_FALSE(badge->activeSelf());

  for (float bad : {std::numeric_limits<float>::quiet_NaN(), -3.0f, 0.0f,
                    std::numeric_limits<float>::infinity()}) {
    Store::Get().SetFloat("BestTime0_4", bad);
    EXPECT_EQ(PrefsManager::GetBestTime(0, 4), -1.0f) << bad;
    EXPECT_FALSE(RecordLevelTime(0, 4, bad).newBest);
  }
  EXPECT_EQ(ClockText(std::numeric_limits<float>::quiet_NaN()), "00:00");
  EXPECT_EQ(ClockText(1e9f), "99:59");
}

TEST_F(BestTimeTest, GridTilesShowTheBestOfTheChosenEnvironment) {
  PrefsManager::SetBestTime(0, 1, 42.7f);
  PrefsManager::SetBestTime(2, 1, 125.0f);
  auto* grid = Engine::Get().CreateObject("Grid");
  grid->SetActive(false);
  auto* tile = Engine::Get().CreateObject("Level01", grid);
  auto* t = tile->AddComponent<BestTimeTile>();
  t->ID = 1;
  t->label = Engine::Get().CreateObject("Best", tile)->AddComponent<Text>();
  const struct {
    int env;
    const char* shown;
  } cases[] = {{0, "BEST 00:42"}, {1, ""}, {2, "BEST 02:05"}};
  for (const auto& c : cases) {
    PrefsManager::SetLevelMode(c.env);
    grid->SetActive(true);
    EXPECT_EQ(t->label->text, c.shown) << c.env;
    grid->SetActive(false);
  }
}

}  // namespace
}  // namespace game
