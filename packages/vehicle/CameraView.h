#pragma once
// A framing the player picks for the chase camera: where it stands from the vehicle and what it
// looks at. A cab view rides in the vehicle and turns and tilts with it; the others trail it.
#include <string>

namespace vehicle {

struct CameraView {
  std::string name;      // what the HUD calls it
  float distance = 6;    // behind the vehicle's origin, along its heading (negative: ahead)
  float height = 3;      // above it
  float side = 0;        // to its right
  float lookHeight = 1;  // the point looked at, above the vehicle's origin
  float lookAhead = 0;   // and this far ahead of it (negative: behind, over a trailer)
  bool cab = false;
};

}  // namespace vehicle
