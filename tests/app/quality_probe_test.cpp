// The first run's quality: measured on the menu's frames from the highest quality down, the
// highest that holds 60 frames a second is stored, else the highest that holds 30, else the lowest.
#include "app/quality_probe.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/render/render_scale.h"
#include "engine/render_data/render_data.h"
#include "game/core/PrefsManager.h"
#include "tests/game/mission_fixture.h"

namespace app {
namespace {

class QualityProbeTest : public game::GameplaySceneTest {};

TEST_F(QualityProbeTest, StoresTheHighestQualityThatHoldsTheFrameRate) {
  struct Case {
    std::map<int, double> msAt;  // frame milliseconds at each quality; others as the next lower
    int chosen;
  };
  const Case cases[] = {
      {{{6, 12}}, 6},
      {{{6, 30}, {5, 24}, {4, 16}}, 4},                    // 60 fps from quality 4 down
      {{{6, 45}, {5, 40}, {4, 33}, {3, 25}, {0, 20}}, 4},  // never 60: the highest that holds 30
      {{{6, 90}, {0, 50}}, 0},
  };
  for (const Case& c : cases) {
    engine::Store::Get().DeleteAll();
    ASSERT_TRUE(QualityProbe::Needed());
    ASSERT_TRUE(engine::SceneManager::LoadImmediately(engine::SceneManager::BuildIndexOf("menu")));
    QualityProbe probe;
    for (int frame = 0; frame < 2000 && !probe.done(); ++frame) {
      EXPECT_TRUE(engine::render::DynamicRenderScale::hold || frame < 40);
      const int level = engine::QualitySettings::GetQualityLevel();
      auto at = c.msAt.upper_bound(level);  // the entry for `level` or the nearest one below
      const double ms = at == c.msAt.begin() ? c.msAt.begin()->second : std::prev(at)->second;
      probe.Update(ms / 1000.0);
    }
    ASSERT_TRUE(probe.done());
    EXPECT_EQ(game::PrefsManager::GetGameQuality(), c.chosen) << "first at 6: " << c.msAt.at(6);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), c.chosen);
    EXPECT_FALSE(engine::render::DynamicRenderScale::hold) << "the view's scaling goes on after";
    EXPECT_FALSE(QualityProbe::Needed()) << "a later start keeps the stored choice";
  }
}

TEST_F(QualityProbeTest, WaitsForTheMenu) {
  ASSERT_TRUE(engine::SceneManager::LoadImmediately(0));  // the splash
  QualityProbe probe;
  for (int frame = 0; frame < 200; ++frame) probe.Update(0.001);
  EXPECT_FALSE(probe.done());
  EXPECT_TRUE(QualityProbe::Needed());
}

}  // namespace
}  // namespace app
