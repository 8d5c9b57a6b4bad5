#pragma once
// The driving model's curves, as plain functions of a car's numbers: how much of its engine force
// a car has at a speed, how much grip a tyre keeps as it slides and under its load, and how far
// the steering may turn at a speed.
#include <vector>

namespace vehicle {

// Share of the engine's force at `kmh` out of `topSpeed`: `curve` is sampled evenly from a
// standstill (first entry) to top speed (last entry) and read between samples; past the end it
// is the last entry. An empty curve gives full force up to the last tenth before top speed,
// fading to none at it.
float TorqueShare(const std::vector<float>& curve, float kmh, float topSpeed);

// Share of a tyre's grip left while it slips at `slip` m/s: all of it up to `peak`, falling
// linearly to `sliding` at `full` and staying there.
float SlipGrip(float slip, float peak, float full, float sliding);

// A tyre grips a little less for each unit of load it carries: the share of grip at `load`
// against a wheel's even share `nominal` (both newtons), for a sensitivity k (0: none).
float LoadGrip(float load, float nominal, float k);

}  // namespace vehicle
