/*
 * Derives every draw from one seeded generator held in a static state. Seed stores its value and
 * restarts the sequence, and an engine reset seeds again with the stored value.
 */
#include "engine/random.h"

#include <chrono>

#include "engine/engine.h"

namespace engine {

namespace {
// PCG32 (O'Neill): 64-bit state, one multiply and add per draw, 32 bits out.
struct Pcg32 {
  uint64_t state = 0, inc = 1;
  void Seed(uint64_t seed) {
    state = 0;
    // The increment must be odd for the generator to reach its full period.
    inc = (seed << 1u) | 1u;
    Next();
    state += seed ^ 0x853c49e6748fea9bULL;
    Next();
  }
  uint32_t Next() {
    uint64_t old = state;
    state = old * 6364136223846793005ULL + inc;
    uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = uint32_t(old >> 59u);
    // The mask turns a left shift of 32, which is undefined, into 0 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  }
};

struct State {
  uint64_t seed = 0;
  Pcg32 gen;
  State() { gen.Seed(seed); }
};
State& S() {
  static State s;
  return s;
}

[[maybe_unused]] const bool kHooked = [] {
  Engine::Get().hooks.reset.push_back([] { Random::Seed(Random::seed()); });
  return true;
}();
}  // namespace

void Random::Seed(uint64_t seed) {
  S().seed = seed;
  S().gen.Seed(seed);
}

uint64_t Random::seed() {
  return S().seed;
}

uint64_t Random::ClockSeed() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  // Microseconds are plenty and keep the printed number short enough to type back.
  return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) %
         1000000000000ULL;
}

uint32_t Random::Next() {
  return S().gen.Next();
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  uint64_t span = uint64_t(int64_t(max) - int64_t(min));
  // The high half of draw times span picks the offset: for 10 to 20, a draw of 2^31 gives 15.
  return int(int64_t(min) + int64_t((uint64_t(Next()) * span) >> 32));
}

float Random::Range(float min, float max) {
  return min + (max - min) * value();
}

float Random::value() {
  // 24 bits fit a float exactly, and the largest draw yields 1.
  return float(Next() >> 8) * (1.0f / 16777215.0f);
}

}  // namespace engine
