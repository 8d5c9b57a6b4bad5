// The position tween and the spline follower, driven frame by frame.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/time.h"
#include "packages/spline/SplineController.h"
#include "packages/tween/TweenPosition.h"

namespace {

using engine::Engine;
using engine::Vec3;

struct Fixture : ::testing::Test {
  void SetUp() override { engine::ResetAll(); }
  void TearDown() override { engine::ResetAll(); }
  static void Run(float seconds) {
    // The added half rounds to the nearest frame, so a product a hair under a whole number doesn't
    // lose a tick.
    for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) Engine::Get().Tick(1 / 60.f);
  }
};

using TweenPositionTest = Fixture;

// Sets the tween up on an inactive object, so path, duration and factor are in place before it
// first becomes active.
tween::TweenPosition* MakeTween(float factor) {
  auto* g = Engine::Get().CreateObject("Ramp");
  g->SetActive(false);
  auto* tw = g->AddComponent<tween::TweenPosition>();
  tw->path = {{0, 0, 0}, {0, 0, 2}, {0, 1, 2}};  // 3 units long
  tw->duration = 1.5f;
  tw->factor = factor;
  g->SetActive(true);
  return tw;
}

TEST_F(TweenPositionTest, SitsAtItsFactorAndPlaysBothWays) {
  auto* tw = MakeTween(1);
  auto& t = tw->gameObject()->transform;
  // No tick has run yet: becoming active is enough to place the object at its factor.
  EXPECT_EQ(t.localPosition(), (Vec3{0, 1, 2}));

  tw->PlayReverse();
  Run(0.75f);  // half way back, spaced by length: 1.5 units from either end
  // Measured by length, the middle lies on the first leg at z = 1.5. Spacing by point number would
  // put it on the corner at z = 2.
  EXPECT_NEAR(t.localPosition().z, 1.5f, 0.03f);
  EXPECT_NEAR(t.localPosition().y, 0.0f, 1e-3f);
  EXPECT_TRUE(tw->playing());
  // Longer than the 0.75 s left, so the tween must stop exactly on the first point, not run past
  // it.
  Run(1.0f);
  EXPECT_EQ(t.localPosition(), (Vec3{0, 0, 0}));
  EXPECT_FALSE(tw->playing());

  tw->PlayForward();
  Run(2.0f);
  EXPECT_EQ(t.localPosition(), (Vec3{0, 1, 2}));
}

TEST_F(TweenPositionTest, PausedGameHoldsTheTween) {
  auto* tw = MakeTween(0);
  tw->PlayForward();
  engine::Time::timeScale = 0;
  // Frames still tick, but scaled time stands still.
  Run(1.0f);
  EXPECT_EQ(tw->gameObject()->transform.localPosition(), (Vec3{0, 0, 0}));
  // The tween goes on from here without another PlayForward.
  engine::Time::timeScale = 1;
  Run(0.1f);
  EXPECT_GT(tw->gameObject()->transform.localPosition().z, 0.0f);
}

using SplineControllerTest = Fixture;

TEST_F(SplineControllerTest, MovesOnlyWhileEnabledAndStopsAtTheEnd) {
  auto* g = Engine::Get().CreateObject("IntroCar");
  g->SetActive(false);
  auto* s = g->AddComponent<spline::SplineController>();
  s->points = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
  s->speed = 10;
  s->SetEnabled(false);
  g->SetActive(true);
  Run(1.0f);
  EXPECT_EQ(g->transform.position(), (Vec3{0, 0, 0}));

  s->SetEnabled(true);
  Run(0.5f);
  // Half a second at 10 units a second; the tolerance is a little over one frame's travel of 0.17.
  EXPECT_NEAR(s->distance(), 5.0f, 0.2f);
  EXPECT_NEAR(g->transform.position().x, 0.0f, 1.0f);  // the curve swings out before the corner
  EXPECT_GT(g->transform.position().z, 3.0f);
  // Enough time for 50 units, far more than the path has, so the follower must hold at the last
  // point.
  Run(5.0f);
  EXPECT_TRUE(s->finished());
  Vec3 end = g->transform.position();
  EXPECT_NEAR(end.x, 10.0f, 1e-3f);
  EXPECT_NEAR(end.z, 10.0f, 1e-3f);
}

TEST_F(SplineControllerTest, PointsAreInTheParentsSpace) {
  auto* rig = Engine::Get().CreateObject("Level");
  rig->transform.SetLocalPosition({100, 0, 0});
  rig->transform.SetLocalEulerAngles({0, 90, 0});  // local +z runs along world +x
  auto* g = Engine::Get().CreateObject("IntroCar", rig);
  g->SetActive(false);
  auto* s = g->AddComponent<spline::SplineController>();
  s->points = {{0, 0, 0}, {0, 0, 20}};
  s->speed = 20;
  g->SetActive(true);
  Run(2.0f);
  // The parent's 100 plus the 20 units of local z, which its turn lays along world x.
  EXPECT_NEAR(g->transform.position().x, 120.0f, 1e-2f);
  EXPECT_NEAR(g->transform.position().z, 0.0f, 1e-2f);
  // The follower faces along its path, so the parent's 90 degrees show in its heading.
  EXPECT_NEAR(g->transform.eulerAngles().y, 90.0f, 0.5f);
}

}  // namespace
