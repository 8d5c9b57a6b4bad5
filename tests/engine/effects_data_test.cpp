// Effects as scene data: particle systems (bounded pools, world or local space, gravity, fading,
// fewer particles below detail quality, frozen while paused) and ground marks (a bounded ring of
// strips that break where a wheel lifts and fade with age).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/render_data/ground_marks.h"
#include "engine/render_data/particle_system.h"
#include "engine/render_data/render_data.h"
#include "engine/time.h"

namespace {

using engine::Engine;
using engine::GroundMarks;
using engine::ParticleSystem;
using engine::QualitySettings;
using engine::Vec3;

// Runs particle systems and ground marks inside the real engine loop and reads their pools
// directly, with no drawing involved. Tests create an object, set its fields, emit or lay, then
// advance time with Seconds in 1/60 s ticks. Time scale and quality level are global, so TearDown
// puts both back; otherwise a test that pauses time or lowers quality would change the ones after
// it.
class EffectsData : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAll();
    QualitySettings::SetQualityLevel(6);
  }
  void TearDown() override {
    engine::Time::timeScale = 1;
    QualitySettings::SetQualityLevel(6);
    engine::ResetAll();
  }
  static void Seconds(float s) {
    // Rounds instead of truncating, so a product that lands just under a whole number does not
    // lose a frame: 0.3 s gives 18 ticks.
    for (int i = 0, n = int(std::lround(s * 60)); i < n; ++i) Engine::Get().Tick(1 / 60.0f);
  }
  static ParticleSystem* System(const char* name, Vec3 at = {}) {
    auto* g = Engine::Get().CreateObject(name);
    g->transform.SetLocalPosition(at);
    return g->AddComponent<ParticleSystem>();
  }
};

TEST_F(EffectsData, PoolIsBoundedAndHalvedBelowDetailQuality) {
  ParticleSystem* ps = System("Dust");
  // 600 a second for one second asks for far more than 40, and the 2 s lifetime keeps ageing from
  // making room, so the pool limit alone sets the count.
  ps->rate = 600;
  ps->lifetime = 2;
  ps->maxParticles = 40;
  ps->Play();
  Seconds(1);
  EXPECT_EQ(ps->particles().size(), 40u) << "a full pool replaces its oldest";
  ps->Emit(100);
  EXPECT_EQ(ps->particles().size(), 40u);

  QualitySettings::SetQualityLevel(1);
  // Half a second is well short of the 2 s lifetime, so the drop from 40 to 20 comes from the
  // smaller capacity and not from particles dying.
  Seconds(0.5f);
  EXPECT_EQ(ps->capacity(), 20);
  EXPECT_LE(ps->particles().size(), 20u);
  ps->Clear();
  ps->Stop();
  // Emit works on a stopped system too; at this quality 10 asked for become 5.
  ps->Emit(10);
  EXPECT_EQ(ps->particles().size(), 5u) << "bursts are halved too";
}

TEST_F(EffectsData, WorldParticlesStayBehindAMovingEmitterAndLocalOnesRide) {
  ParticleSystem* world = System("World");
  ParticleSystem* local = System("Local");
  for (ParticleSystem* ps : {world, local}) {
    ps->velocity = {0, 0, 0};
    ps->spread = 0;
    ps->lifetime = 5;
    ps->Emit(1);
  }
  // The loop above emitted this system's particle while it was still in world space, so it is
  // cleared and emitted again under the new setting.
  local->localSpace = true;
  local->Clear();
  local->Emit(1);
  for (ParticleSystem* ps : {world, local}) ps->transform().SetLocalPosition({10, 0, 0});
  Seconds(0.2f);
  ASSERT_EQ(world->particles().size(), 1u);
  ASSERT_EQ(local->particles().size(), 1u);
  EXPECT_NEAR(world->particles()[0].position.x, 0, 1e-4f);
  // A local particle is stored relative to its emitter, so it has to go through the transform: 0
  // in local x becomes 10 in the world.
  EXPECT_NEAR(local->transform().TransformPoint(local->particles()[0].position).x, 10, 1e-4f);
}

TEST_F(EffectsData, ParticlesFlyFallFadeAndDieAndHoldStillWhilePaused) {
  ParticleSystem* ps = System("Spray", {0, 5, 0});
  ps->velocity = {0, 4, 0};
  ps->spread = 0;
  ps->gravity = 10;
  ps->lifetime = 1;
  ps->startSize = 0.5f;
  ps->endSize = 1.5f;
  ps->startColor = {1, 1, 1, 0.8f};
  ps->Emit(1);
  Seconds(0.3f);
  ASSERT_EQ(ps->particles().size(), 1u);
  // A copy, because it is compared again after later ticks have changed the pool.
  const engine::Particle p = ps->particles()[0];
  // After 0.3 s: 5 + 4 * 0.3 - 10 * 0.3 * 0.3 / 2 is about 5.75, and the speed has dropped from 4
  // to about 1.
  EXPECT_GT(p.position.y, 5.5f) << "thrown up";
  EXPECT_LT(p.velocity.y, 4 - 2.5f) << "pulled down";
  EXPECT_NEAR(ps->SizeAt(0.5f), 1.0f, 1e-5f);
  EXPECT_NEAR(ps->ColorAt(0).a, 0.8f, 1e-5f);
  EXPECT_NEAR(ps->ColorAt(1).a, 0, 1e-5f) << "the default end colour fades out";

  engine::Time::timeScale = 0;
  // Twice the lifetime in real ticks: if age still advanced at time scale 0, the particle would be
  // gone.
  Seconds(2);
  ASSERT_EQ(ps->particles().size(), 1u);
  EXPECT_EQ(ps->particles()[0].position, p.position);
  engine::Time::timeScale = 1;
  Seconds(1.5f);
  EXPECT_TRUE(ps->particles().empty()) << "each lives about its lifetime";
}

TEST_F(EffectsData, StopLetsParticlesFadeAndABurstComesWithPlay) {
  ParticleSystem* ps = System("Coin");
  ps->burst = 12;
  ps->rate = 0;
  ps->lifetime = 0.5f;
  ps->Play();
  // Play emits the burst at once, before any tick; with the rate at 0 nothing else adds to the 12.
  EXPECT_EQ(ps->particles().size(), 12u);
  ps->Stop();
  Seconds(0.1f);
  EXPECT_EQ(ps->particles().size(), 12u) << "stopping emits no more but keeps what flies";
  Seconds(1);
  EXPECT_TRUE(ps->particles().empty());
}

TEST_F(EffectsData, MarksMakeStripsThatBreakWhereTheWheelLiftsInABoundedRing) {
  auto* g = Engine::Get().CreateObject("Marks");
  auto* m = g->AddComponent<GroundMarks>();
  m->step = 0.5f;
  m->maxSegments = 10;
  m->lifetime = 4;
  const Vec3 up{0, 1, 0}, along{0, 0, 1};
  m->Lay(0, {0, 0, 0}, up, along, 1);
  m->Lay(0, {0, 0, 0.2f}, up, along, 1);  // closer than a step: waits
  EXPECT_TRUE(m->segments().empty());
  // This is 0.6 from the first point but just 0.4 from the skipped one, so the step is measured
  // from the last point kept.
  m->Lay(0, {0, 0, 0.6f}, up, along, 1);
  ASSERT_EQ(m->segments().size(), 1u);
  const GroundMarks::Segment& s = m->segments()[0];
  EXPECT_NEAR(engine::Distance(s.corner[0], s.corner[1]), m->width, 1e-4f);
  EXPECT_GT(s.corner[0].y, 0) << "lifted off the ground";

  // A lifted wheel starts a new strip: no quad bridges the gap.
  m->Lift(0);
  m->Lay(0, {0, 0, 3}, up, along, 1);
  m->Lay(0, {0, 0, 3.6f}, up, along, 0.5f);
  ASSERT_EQ(m->segments().size(), 2u);
  // The new quad begins at z = 3, where the wheel came down, not at the old strip's end at 0.6.
  EXPECT_NEAR(m->segments()[1].corner[0].z, 3, 1e-4f);
  EXPECT_NEAR(m->segments()[1].alpha, m->color.a * 0.5f, 1e-5f);

  // The first call starts the strip and the other 39 add a quad each, enough to overwrite both of
  // wheel 0's quads in a ring of 10.
  for (int i = 0; i < 40; ++i) m->Lay(1, {2, 0, 0.6f * float(i)}, up, along, 1);
  EXPECT_EQ(m->segments().size(), 10u) << "the ring reuses its oldest quads";

  Seconds(2);
  // Segment 0 is now one of wheel 1's full-strength quads, so 2 s of a 4 s lifetime leaves half
  // its alpha.
  EXPECT_NEAR(m->AlphaNow(m->segments()[0]), m->color.a * 0.5f, 0.02f);
  Seconds(2.5f);
  EXPECT_EQ(m->AlphaNow(m->segments()[0]), 0);

  QualitySettings::SetQualityLevel(1);
  m->Lay(1, {2, 0, 40}, up, along, 1);
  m->Lay(1, {2, 0, 40.6f}, up, along, 1);
  // Half of maxSegments, the same halving the particle pools get.
  EXPECT_EQ(m->segments().size(), 5u);
}

}  // namespace
