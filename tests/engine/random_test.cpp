// The run's random generator: a seed replays its draws, a reset restarts them, ranges hold.
#include "engine/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/engine.h"

namespace engine {
namespace {

std::vector<uint32_t> Draws(int n) {
  std::vector<uint32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(Random::Next());
  return out;
}

TEST(Random, ASeedReplaysItsDrawsAndAResetRestartsThem) {
  Random::Seed(42);
  auto first = Draws(50);
  Random::Seed(43);
  EXPECT_NE(Draws(50), first);
  Random::Seed(42);
  EXPECT_EQ(Draws(50), first);
  Draws(7);
  ResetAll();
  EXPECT_EQ(Random::seed(), 42u);
  EXPECT_EQ(Draws(50), first);
  // Pinned: a seed gives these draws on every compiler and standard library.
  Random::Seed(12345);
  EXPECT_EQ(Draws(3), (std::vector<uint32_t>{2476761756u, 642368276u, 629851838u}));
}

TEST(Random, RangesStayInsideTheirBounds) {
  Random::Seed(7);
  std::vector<int> seen(5);
  for (int i = 0; i < 5000; ++i) {
    int v = Random::Range(0, 5);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 5);
    ++seen[size_t(v)];
    float f = Random::Range(-2.0f, 3.0f);
    ASSERT_GE(f, -2.0f);
    ASSERT_LE(f, 3.0f);
    float u = Random::value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  for (int n : seen) EXPECT_GT(n, 800);  // every value drawn, none starved
  EXPECT_EQ(Random::Range(3, 3), 3);
  EXPECT_EQ(Random::Range(5, 2), 5);
  int wide = Random::Range(INT_MIN, INT_MAX);
  EXPECT_LT(wide, INT_MAX);
}

}  // namespace
}  // namespace engine
