#pragma once
// How the chase camera frames this vehicle, where the camera's own numbers do not suit it: a
// forklift is watched from behind, high and to one side, looking at its forks, so the driver sees
// the forks and the pallet.
#include "engine/component.h"

namespace vehicle {

class ChaseView : public engine::Component {
 public:
  float distance = 6;    // behind the vehicle, along its heading
  float height = 3;      // above it
  float side = 0;        // to its right (negative: left)
  float lookHeight = 1;  // the point looked at, above the vehicle's origin
  float lookAhead = 0;   // and this far ahead of it
};

}  // namespace vehicle
