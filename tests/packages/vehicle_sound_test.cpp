// Vehicle sounds: the gearbox changes up as the truck gathers speed, and the engine loop rendered
// offline (through the mixer's own resampler) sounds higher at higher revolutions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/audio/resample.h"
#include "engine/scene_file.h"
#include "packages/vehicle/Gearbox.h"
#include "packages/vehicle/VehicleSound.h"

namespace {

// The strongest period between 20 and 400 Hz, by autocorrelation, as a frequency.
float Fundamental(const std::vector<float>& x, int rate) {
  int best = 0;
  double bestScore = -1e30;
  for (int lag = rate / 400; lag <= rate / 20; ++lag) {
    double score = 0;
    for (size_t i = 0; i + size_t(lag) < x.size(); ++i) score += double(x[i]) * x[i + size_t(lag)];
    score /= double(x.size() - size_t(lag));
    // The first of near-equal peaks is the period, not a multiple of it.
    if (score > bestScore * 1.02) {
      bestScore = score;
      best = lag;
    }
  }
  return best > 0 ? float(rate) / float(best) : 0;
}

TEST(Gearbox, ChangesUpThroughEveryGearWithTheRevsDroppingAtEachChange) {
  vehicle::GearboxSpec spec;
  vehicle::GearboxState st;
  const float dt = 1.0f / 60.0f;
  std::vector<float> dropAt;
  float last = st.rpm;
  int gear = 0;
  for (float t = 0; t < 24; t += dt) {
    float kmh = std::min(t * 5.5f, 118.0f);  // 0 to 118 km/h in about 21 s
    vehicle::StepGearbox(spec, st, kmh, 1.0f, dt);
    EXPECT_LE(st.rpm, spec.redlineRpm);
    EXPECT_GE(st.rpm, spec.idleRpm);
    if (st.gear != gear) {
      EXPECT_EQ(st.gear, gear + 1) << "one gear at a time, never down while accelerating";
      gear = st.gear;
      dropAt.push_back(last);
    }
    last = st.rpm;
  }
  EXPECT_EQ(st.gear, int(spec.gearSpeeds.size()) - 1);
  EXPECT_EQ(st.shifts, int(spec.gearSpeeds.size()) - 1);
  for (float rpm : dropAt) EXPECT_GT(rpm, 0.8f * spec.redlineRpm) << "changes up near the red line";

  // Slowing to a stop comes back down to the first gear and idle.
  for (float t = 0; t < 20; t += dt)
    vehicle::StepGearbox(spec, st, std::max(0.0f, 118 - t * 8), 0.0f, dt);
  EXPECT_EQ(st.gear, 0);
  EXPECT_NEAR(st.rpm, spec.idleRpm, 1);

  // Standing still the throttle revs the engine; bad numbers never reach the sound.
  vehicle::StepGearbox(spec, st, 0, 1.0f, 1.0f);
  EXPECT_GT(st.rpm, spec.idleRpm + 500);
  vehicle::StepGearbox(spec, st, NAN, NAN, 1.0f);
  EXPECT_TRUE(std::isfinite(st.rpm));
}

TEST(VehicleSoundOffline, TheEngineSoundsHigherAtHigherRevs) {
  engine::Assets::Get().LoadFolder((engine::ContentDir() / "assets").string());
  auto clip = engine::Assets::Get().clip("dieselEngine");
  ASSERT_TRUE(clip);
  vehicle::VehicleSound sound;  // the numbers a scene file leaves at their defaults
  const int rate = 44100;
  float low = Fundamental(engine::RenderOffline(*clip, sound.PitchAt(1200), 0.5f, rate), rate);
  float high = Fundamental(engine::RenderOffline(*clip, sound.PitchAt(2400), 0.5f, rate), rate);
  // The diesel fires at 50 Hz at the clip's 1000 rpm.
  EXPECT_NEAR(low, 60, 6) << "1200 rpm";
  EXPECT_NEAR(high, 120, 12) << "2400 rpm";
  EXPECT_NEAR(high / low, 2.0f, 0.15f);
  std::printf("engine fundamental: %.1f Hz at 1200 rpm, %.1f Hz at 2400 rpm\n", low, high);
}

TEST(VehicleSoundOffline, ImpactsAreLouderTheHarderTheHit) {
  vehicle::VehicleSound sound;
  EXPECT_EQ(sound.ImpactVolume(0.5f), 0.0f) << "a touch is not heard";
  EXPECT_EQ(sound.ImpactVolume(NAN), 0.0f);
  float soft = sound.ImpactVolume(3), hard = sound.ImpactVolume(9);
  EXPECT_GT(soft, 0.0f);
  EXPECT_GT(hard, soft);
  EXPECT_EQ(sound.ImpactVolume(40), 1.0f);
}

}  // namespace
