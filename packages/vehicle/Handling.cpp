/*
 * Pure functions that turn speed, slip and load into multipliers for force and grip; they keep no
 * state.
 */
#include "packages/vehicle/Handling.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

float TorqueShare(const std::vector<float>& curve, float kmh, float topSpeed) {
  float top = std::max(topSpeed, 1.0f);
  float x = std::max(kmh, 0.0f) / top;
  // At 114 of 120 km/h x is 0.95, which leaves half the force.
  if (curve.empty()) return std::clamp((1.0f - x) / 0.1f, 0.0f, 1.0f);
  // Full speed must return here: at x = 1 the read of curve[i + 1] below would pass the end.
  if (curve.size() == 1 || x >= 1) return std::max(curve.back(), 0.0f);
  float at = x * float(curve.size() - 1);
  size_t i = size_t(at);
  float f = at - float(i);
  return std::max(curve[i] + (curve[i + 1] - curve[i]) * f, 0.0f);
}

float SlipGrip(float slip, float peak, float full, float sliding) {
  slip = std::fabs(slip);
  if (slip <= peak) return 1;
  // Testing full against peak first keeps the division below from a zero or negative span.
  if (full <= peak || slip >= full) return sliding;
  return 1 + (sliding - 1) * (slip - peak) / (full - peak);
}

float LoadGrip(float load, float nominal, float k) {
  if (k <= 0 || load <= 1 || nominal <= 1) return 1;
  return std::clamp(std::pow(nominal / load, k), 0.6f, 1.4f);
}

}  // namespace vehicle
