// A walker's legs and arms swing with the ground it covers, a cycle per stride, the arms against
// the legs; a walker that stops lets them hang again. The shipped person prefab is used.
#include <gtest/gtest.h>

#include <cmath>

#include "game/world/WalkCycle.h"
#include "tests/game/world_fixture.h"

namespace game {
namespace {

using WalkCycleTest = WorldTest;

float PitchOf(const engine::GameObject* limb) {
  return engine::ToEuler(limb->transform.localRotation()).x;
}
float Wrapped(float degrees) {
  return std::remainder(degrees, 360.0f);
}

TEST_F(WalkCycleTest, LimbsSwingPerStrideAndHangWhenStill) {
  Load(R"({"name": "Walker", "children": [{"prefab": "world/person", "name": "Figure"}]})");
  auto* walk = Get<WalkCycle>("/Walker/Figure");
  ASSERT_TRUE(walk);
  engine::GameObject* walker = Obj("/Walker");
  Frames(1);
  // 1.4 m/s for one second: one stride of the prefab's 1.4 m.
  float most = 0;
  for (int i = 0; i < 60; ++i) {
    walker->transform.SetLocalPosition({0, 0, 1.4f * float(i + 1) / 60});
    Frames(1);
    const float left = Wrapped(PitchOf(Obj("/Walker/Figure/LegLeft")));
    EXPECT_NEAR(Wrapped(PitchOf(Obj("/Walker/Figure/LegRight"))), -left, 0.01f);
    EXPECT_NEAR(Wrapped(PitchOf(Obj("/Walker/Figure/ArmLeft"))), -left * walk->armSwing, 0.01f);
    most = std::max(most, std::fabs(left));
  }
  EXPECT_NEAR(std::remainder(walk->phase(), 2 * engine::kPi), 0, 0.05f) << "a cycle per stride";
  EXPECT_GT(most, 10) << "the legs swung";
  EXPECT_LE(most, walk->swing + 0.01f);

  Frames(120);  // stands still
  EXPECT_NEAR(Wrapped(PitchOf(Obj("/Walker/Figure/LegLeft"))), 0, 0.5f);
}

}  // namespace
}  // namespace game
