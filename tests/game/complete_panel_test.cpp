// The level complete panel prefab: it loads, carries both components and its references land on
// the objects the count-up and the payout need.
#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/engine.h"
#include "engine/scene_file.h"
#include "engine/ui/widgets.h"
#include "game/mission/LevelBestTime.h"
#include "game/mission/LevelCompleteScript.h"
#include "game/world/MoneyCounterAdd.h"

namespace game {
namespace {

// The built objects stay in build and no frame is ticked here, so the checks read the panel as the
// prefab sets it up.
TEST(CompletePanel, PrefabLoadsWithBothComponentsWired) {
  engine::Assets::Get().LoadFolder((engine::ContentDir() / "assets").string());
  engine::SceneBuilder::ClearCache();
  auto build = engine::SceneBuilder::Prefab("hud/level_complete_panel");
  ASSERT_TRUE(build.ok()) << build.error;
  // The size is asserted before roots[0] is read. The panel pointer is borrowed from build, so
  // build has to stay alive until the last check.
  ASSERT_EQ(build.roots.size(), 1u);
  engine::GameObject* panel = build.roots[0].get();
  EXPECT_FALSE(panel->activeSelf()) << "shown only by the HUD";

  auto* counter = panel->GetComponent<MoneyCounterAdd>();
  auto* complete = panel->GetComponent<LevelCompleteScript>();
  ASSERT_NE(counter, nullptr);
  ASSERT_NE(complete, nullptr);
  ASSERT_EQ(counter->rewradMoneyText.size(), 2u);
  EXPECT_TRUE(counter->rewradMoneyText[0] && counter->rewradMoneyText[1]);
  EXPECT_TRUE(counter->coinsSource);
  EXPECT_TRUE(counter->coinsCountSound);
  EXPECT_GT(counter->rate, 0.0f);
  // A null here has to end the test, because the lines below dereference both objects.
  ASSERT_TRUE(counter->startsObj && counter->AllButton);
  EXPECT_FALSE(counter->startsObj->activeSelf());
  EXPECT_FALSE(counter->AllButton->activeSelf());
  EXPECT_TRUE(complete->allcoin && complete->timetocompleteLevel);
  ASSERT_TRUE(complete->nextbutton);
  // AllButton starts inactive, so a button parented under it stays hidden until AllButton is
  // turned on.
  EXPECT_EQ(complete->nextbutton->parent(), counter->AllButton.get());

  // Next and replay are bound to the panel's own LevelCompleteScript.
  for (const char* name : {"Next", "Replay"}) {
    auto* t = counter->AllButton->transform.Find(name);
    ASSERT_NE(t, nullptr) << name;
    auto* button = t->gameObject()->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr);
    // The count is exact because a second binding would run another action on the same press. With
    // one entry, onClick[0] is the whole wiring.
    ASSERT_EQ(button->onClick.size(), 1u);
    EXPECT_EQ(button->onClick[0].target.get(), panel);
    // The binding holds its component as a string, so a renamed class needs the same change in the
    // prefab and here.
    EXPECT_EQ(button->onClick[0].component, "LevelCompleteScript");
  }
  EXPECT_NE(counter->AllButton->transform.Find("Home"), nullptr);

  auto* best = panel->GetComponent<LevelBestTime>();
  ASSERT_NE(best, nullptr);
  EXPECT_TRUE(best->bestTime && best->newBest);
  EXPECT_FALSE(best->newBest->activeSelf()) << "the badge waits for a beaten best";
}

}  // namespace
}  // namespace game
