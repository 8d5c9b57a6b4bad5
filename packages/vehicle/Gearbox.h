#pragma once
// An automatic gearbox for the engine sound: from road speed and throttle to engine revolutions,
// changing up near the red line and down when the revs fall, with a short dip while the clutch
// is out. Plain data and one step function; the sound part owns one per vehicle.
#include <vector>

namespace vehicle {

struct GearboxSpec {
  float idleRpm = 800;
  float redlineRpm = 4200;
  float shiftUpAt = 0.88f;    // fraction of the red line
  float shiftDownAt = 0.40f;  // fraction of the red line, in the gear below
  float shiftSeconds = 0.25f;
  float revRate = 6000;  // rpm per second the engine can follow
  // Road speed, km/h, at the red line in each forward gear; reverse uses the first.
  std::vector<float> gearSpeeds = {22, 40, 62, 88, 120};
};

struct GearboxState {
  int gear = 0;  // 0 the first forward gear
  float rpm = 800;
  float shiftLeft = 0;  // seconds of the current change still to go
  int shifts = 0;       // changes so far, up or down
};

// One step of `dt` seconds at road speed `kmh` (negative in reverse) and `throttle` 0..1.
void StepGearbox(const GearboxSpec& spec, GearboxState& state, float kmh, float throttle, float dt);

}  // namespace vehicle
