// HUD controller rules that are easier to see in code than in a script.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui/widgets.h"
#include "game/mission/UIManagerObject.h"
#include "tests/game/mission_fixture.h"

namespace game {
namespace {

// Exercises the HUD controller's fail menu, objective panel and dialog on the shipped gameplay
// scene, plus the event name built from the store. The scene tests write store values first, load
// the scene, and then take the controller from its static instance. They drive it with direct
// calls and simulated frames. Pausing is observed through the global time scale, 0 while a panel
// or the fail menu stands and 1 once it is closed or reset.
class MissionHud : public GameplaySceneTest {};

TEST_F(MissionHud, ALaterFailureRequestReplacesTheReasonOfOneStillPending) {
  Mission(2);
  LoadGameplay();
  auto* ui = UIManagerObject::instance.get();
  ASSERT_TRUE(ui);
  ui->DisableObjectivePanel();
  ui->ShowLevelFailAfter(2, "first");
  // Issued later but due earlier: after 0.6 s (36 frames) only this request has fired.
  ui->ShowLevelFailAfter(0.5f, "second");
  Seconds(0.6f);
  ASSERT_TRUE(ui->levelFailMenu->activeSelf());
  EXPECT_EQ(ui->LevelfailSetment->text, "second");
  EXPECT_EQ(engine::Time::timeScale, 0.0f);
  // The first request waits while paused, then shows the later text as well.
  Seconds(5);
  EXPECT_TRUE(ui->IsInvoking("LevelFail"));
  ui->Reset();
  EXPECT_FALSE(ui->levelFailMenu->activeSelf());
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
  // The clock stopped when the second request fired at about 0.5 s, so about 1.5 s of the first
  // request's 2 s is still to run.
  Seconds(1.5f);
  EXPECT_TRUE(ui->levelFailMenu->activeSelf());
  EXPECT_EQ(ui->LevelfailSetment->text, "second");
}

TEST_F(MissionHud, StatementTextsByLevelAndMode) {
  struct Case {
    const char* mode;
    int level;
    // Index into the default texts: level - 1 in these cases, except that free mode gives 11
    // whatever the level.
    size_t entry;
  } cases[] = {{"challange", 2, 1},   {"challange", 5, 4}, {"challange", 11, 10},
               {"challange", 12, 11}, {"free", 1, 11},     {"free", 9, 11},
               {"anything", 8, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " level " + std::to_string(c.level));
    engine::ResetAll();
    engine::Store::Get().SetString("Mode", c.mode);
    engine::Store::Get().SetInt("LEVEL", c.level);
    LoadGameplay();
    auto* ui = UIManagerObject::instance.get();
    ASSERT_TRUE(ui->ObjectivePanel->activeSelf());
    EXPECT_EQ(ui->objectiveText->text, UIManagerObject::DefaultObjectiveText()[c.entry]);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
  }
}

TEST_F(MissionHud, ShowDialogPausesAndHidesTheControlsUntilClosed) {
  Mission(5);
  LoadGameplay();
  auto* ui = UIManagerObject::instance.get();
  ui->DisableObjectivePanel();
  ASSERT_TRUE(ui->drive_canvas->activeSelf());
  ui->ShowDialog("Another Car ? Lets go for it.");
  EXPECT_EQ(ui->objectiveText->text, "Another Car ? Lets go for it.");
  EXPECT_TRUE(ui->ObjectivePanel->activeSelf());
  EXPECT_FALSE(ui->drive_canvas->activeSelf());
  EXPECT_EQ(engine::Time::timeScale, 0.0f);
  ui->DisableObjectivePanel();
  EXPECT_TRUE(ui->drive_canvas->activeSelf());
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_F(MissionHud, ProgressionNameFromTheStore) {
  engine::Store::Get().SetInt("selectMode", 0);
  engine::Store::Get().SetInt("LEVEL", 3);
  EXPECT_EQ(UIManagerObject::ProgressionName(), "Mode 0 Level 3");
  engine::Store::Get().DeleteAll();
  // With an empty store both numbers fall back to 1, so a missing mode reads differently from a
  // stored mode 0.
  EXPECT_EQ(UIManagerObject::ProgressionName(), "Mode 1 Level 1");
}

}  // namespace
}  // namespace game
