#pragma once
// The one random generator of a run. Every draw goes through it, so a run started with the same
// seed (`--seed N`) and the same inputs replays exactly; a reset engine restarts the sequence.
// The numbers come from our own generator and range mapping, so a seed gives the same draws on
// every compiler and standard library.
#include <cstdint>

namespace engine {

class Random {
 public:
  static void Seed(uint64_t seed);  // restarts the sequence
  static uint64_t seed();
  // A seed from the clock, for runs that were not given one.
  static uint64_t ClockSeed();

  static uint32_t Next();
  // A whole number in [min, max); min when the range is empty.
  static int Range(int min, int max);
  // A number in [min, max].
  static float Range(float min, float max);
  // A number in [0, 1].
  static float value();
};

}  // namespace engine
