// The attract mode, with time driven frame by frame: idle seconds on the main menu start the
// autopilot's demo on a throw-away store with no ads; the next press brings the menu back with
// the saved progress exactly as it was.
#include "app/attract_mode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/assets/assets.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene_file.h"
#include "engine/scene_manager.h"
#include "engine/store/store.h"
#include "engine/time.h"
#include "engine/ui/ui_focus.h"
#include "engine/ui/ui_layout.h"
#include "game/autopilot/Autopilot.h"
#include "packages/services/ad_sim.h"
#include "tests/temp_dir.h"

namespace {

// Each test begins on the main menu, scene 1, with known progress in a store on disk, so a demo
// that wrote to the wrong store would show up as changed values.
class AttractModeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::Assets::Get().LoadFolder((engine::ContentDir() / "assets").string());
  }
  void SetUp() override {
    engine::ResetAll();
    data_.emplace("hauler-attract");
    ASSERT_TRUE(engine::Store::Open(data_->path()));
    auto& s = engine::Store::Get();
    s.SetInt("policy", 1);
    s.SetInt("COINSEARNED", 123);
    s.SetInt("UNLOCKLEVEL", 1);
    s.SetString("Mode", "free");
    ASSERT_TRUE(engine::SceneManager::LoadImmediately(1)) << engine::SceneManager::lastError();
  }
  void TearDown() override {
    engine::ResetAll();
    // The store closes before its temporary folder object is destroyed.
    engine::Store::Close();
    data_.reset();
  }
  // One player frame: the tick, the focus the renderer keeps, then the attract mode.
  void Frames(app::AttractMode& a, float seconds) {
    // Adding a half rounds to the nearest frame, so a product just under a whole number loses
    // none: 1.5 s gives 90 frames, 0.1 s gives 6.
    for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) {
      engine::Engine::Get().Tick(1.0f / 60.0f);
      engine::UiFocus::Get().Refresh(engine::UiLayout({1280, 720}));
      a.Update(1.0f / 60.0f);
      // Both facts hold only during the demo, so they are sampled on each playing frame;
      // sawDemoStore_ stays true once set.
      if (a.playing()) {
        EXPECT_FALSE(services::AdSim::showing()) << "an ad on show during the demo";
        sawDemoStore_ = sawDemoStore_ || engine::Store::Get().inMemory();
      }
    }
  }
  static int Scene() { return engine::SceneManager::GetActiveScene().buildIndex; }

  std::optional<testdirs::TempDataDir> data_;
  bool sawDemoStore_ = false;
};

TEST_F(AttractModeTest, IdleOnTheMainMenuPlaysADemoAndAPressReturnsWithProgressUntouched) {
  app::AttractMode attract(10);
  Frames(attract, 9);
  // This restarts the idle count. Without it the two 9 s waits would add up to 18 s, past the
  // limit of 10; with it the second wait ends at 9 and the next 1.5 s crosses the limit.
  attract.OnInput(false);  // the mouse moved: not idle
  Frames(attract, 9);
  EXPECT_FALSE(attract.playing());
  Frames(attract, 1.5f);
  ASSERT_TRUE(attract.playing());
  EXPECT_EQ(Scene(), 2);
  EXPECT_TRUE(game::Autopilot::Current() && game::Autopilot::Current()->enabled());
  EXPECT_TRUE(services::AdSim::suppressed);
  EXPECT_FALSE(engine::Input::pointerInUse()) << "no on-screen pedals while the demo drives";

  Frames(attract, 20);  // the autopilot plays; whatever it earns goes to the demo's store
  ASSERT_TRUE(attract.playing());
  EXPECT_TRUE(sawDemoStore_);
  EXPECT_NE(game::Autopilot::Current()->status(), "waiting for a level")
      << "the autopilot is at work";
  // Read while the demo still plays, so the value comes from the demo's in-memory store.
  EXPECT_EQ(engine::Store::Get().GetInt("LEVEL"), 1) << "the first demo is level 1";
  EXPECT_TRUE(attract.OnInput(true)) << "the press ends the demo and is taken by it";
  // Six frames are enough for the menu scene and the saved store to come back.
  Frames(attract, 0.1f);
  EXPECT_FALSE(attract.playing());
  EXPECT_EQ(Scene(), 1);
  EXPECT_FALSE(game::Autopilot::Current() && game::Autopilot::Current()->enabled());
  EXPECT_FALSE(services::AdSim::suppressed);
  EXPECT_TRUE(engine::Input::pointerInUse()) << "the mouse player's controls come back";
  auto& s = engine::Store::Get();
  EXPECT_FALSE(s.inMemory()) << "the saved store is back";
  // The same three values SetUp wrote, read from the reopened store.
  EXPECT_EQ(s.GetInt("COINSEARNED"), 123);
  EXPECT_EQ(s.GetInt("UNLOCKLEVEL"), 1);
  EXPECT_EQ(s.GetString("Mode"), "free");
  EXPECT_FALSE(attract.OnInput(true)) << "on the menu a press is the menu's";
}

TEST_F(AttractModeTest, ADialogOverTheMenuOrASettingOfZeroKeepsItAway) {
  app::AttractMode attract(5);
  // Eight seconds is past the limit of 5, so only the open panel can be what holds the demo back.
  engine::Engine::Get().Find("/MenuCanvas/SettingsPanel")->SetActive(true);
  Frames(attract, 8);
  EXPECT_FALSE(attract.playing()) << "the settings screen is not the idle main menu";

  app::AttractMode off(0);
  // With the panel closed again, the zero setting alone must keep the demo from starting.
  engine::Engine::Get().Find("/MenuCanvas/SettingsPanel")->SetActive(false);
  Frames(off, 8);
  EXPECT_FALSE(off.playing());
}

}  // namespace
