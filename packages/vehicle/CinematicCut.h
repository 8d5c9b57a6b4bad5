#pragma once
// A fly-over camera that hands the screen back to the chase camera as soon as the player drives:
// its Camera is switched off the first frame the throttle, brake or steer axis moves, so nobody
// drives a truck they cannot see. Standing still, the fly-over plays on.
#include "engine/component.h"

namespace vehicle {

class CinematicCut : public engine::Component {
 public:
  float deadZone = 0.05f;

  void Update() override;
};

}  // namespace vehicle
