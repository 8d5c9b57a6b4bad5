// The dynamic render scale: a heavy spell lowers it step by step to its floor, light frames bring
// it back, and a raise that fails at once is tried again only after a longer calm.
#include "engine/render/render_scale.h"

#include <gtest/gtest.h>

namespace {

using engine::render::DynamicRenderScale;

// Feeds `seconds` of frames of `ms` each against a 60 fps budget.
void Feed(DynamicRenderScale& s, double ms, double seconds) {
  for (double t = 0; t < seconds * 1000.0; t += ms) s.Update(ms, 1000.0 / 60.0);
}

TEST(DynamicRenderScale, HeavyFramesLowerItToTheFloorAndLightOnesRaiseItBack) {
  DynamicRenderScale s;
  Feed(s, 16.6, 10);
  EXPECT_FLOAT_EQ(s.scale(), 1.0f) << "frames within budget leave it whole";
  Feed(s, 33.3, 2.05);
  EXPECT_LT(s.scale(), 1.0f) << "a second over budget lowers it a step";
  EXPECT_GE(s.scale(), 0.79f) << "a step a second";
  Feed(s, 40, 30);
  EXPECT_FLOAT_EQ(s.scale(), DynamicRenderScale::kMin);
  Feed(s, 8, 120);
  EXPECT_FLOAT_EQ(s.scale(), DynamicRenderScale::kMax);
}

TEST(DynamicRenderScale, ARaiseThatFailsWaitsLongerBeforeTheNext) {
  DynamicRenderScale s;
  Feed(s, 33.3, 1.05);  // 0.9
  // Frames that fit at 0.9 but not at 0.95: each raise is undone a second later.
  int raises = 0;
  for (int second = 0; second < 60; ++second) {
    const double ms = s.scale() > 0.91f ? 30.0 : 16.0;
    for (double t = 0; t < 1000.0; t += ms)
      if (s.Update(ms, 1000.0 / 60.0) && s.scale() > 0.91f) ++raises;
  }
  EXPECT_GE(raises, 2);
  EXPECT_LE(raises, 5) << "tries back off instead of flickering every few seconds";
}

}  // namespace
