#include "packages/vehicle/Gearbox.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

namespace {
float RpmInGear(const GearboxSpec& s, int gear, float kmh) {
  float top = s.gearSpeeds.empty() ? 100.0f : s.gearSpeeds[size_t(gear)];
  return s.idleRpm + (s.redlineRpm - s.idleRpm) * std::fabs(kmh) / std::max(top, 1.0f);
}
}  // namespace

void StepGearbox(const GearboxSpec& spec, GearboxState& st, float kmh, float throttle, float dt) {
  const int gears = std::max(1, int(spec.gearSpeeds.size()));
  st.gear = std::clamp(st.gear, 0, gears - 1);
  throttle = std::clamp(std::isfinite(throttle) ? throttle : 0.0f, 0.0f, 1.0f);
  if (!std::isfinite(kmh)) kmh = 0;
  if (st.shiftLeft > 0) st.shiftLeft = std::max(0.0f, st.shiftLeft - dt);

  if (kmh >= 0 && st.shiftLeft <= 0) {
    const float rpm = RpmInGear(spec, st.gear, kmh);
    if (st.gear + 1 < gears && rpm > spec.shiftUpAt * spec.redlineRpm) {
      ++st.gear;
      ++st.shifts;
      st.shiftLeft = spec.shiftSeconds;
    } else if (st.gear > 0 && rpm < spec.shiftDownAt * spec.redlineRpm) {
      --st.gear;
      ++st.shifts;
      st.shiftLeft = spec.shiftSeconds * 0.6f;
    }
  } else if (kmh < 0) {
    st.gear = 0;  // reverse runs on the first gear's ratio
  }

  // Off the clutch at low speed the engine revs with the throttle; in gear it follows the road.
  float target = RpmInGear(spec, st.gear, kmh);
  if (st.gear == 0)
    target = std::max(target, spec.idleRpm + throttle * 0.35f * (spec.redlineRpm - spec.idleRpm));
  if (st.shiftLeft > 0) target *= 0.92f;  // the revs sag while the clutch is out
  target = std::clamp(target, spec.idleRpm, spec.redlineRpm);
  const float maxStep = spec.revRate * dt;
  st.rpm += std::clamp(target - st.rpm, -maxStep, maxStep);
}

}  // namespace vehicle
