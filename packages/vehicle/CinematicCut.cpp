/*
 * Polls the driving axes each frame while the Camera on its own object is enabled; nothing here
 * switches that Camera back on.
 */
#include "packages/vehicle/CinematicCut.h"

#include <cmath>

#include "engine/input.h"
#include "engine/registry.h"
#include "engine/render_data/render_data.h"
#include "packages/vehicle/DriveAxes.h"

namespace vehicle {

void CinematicCut::Update() {
  auto* camera = GetComponent<engine::Camera>();
  if (!camera || !camera->enabled()) return;
  // Magnitude counts, so steering at -0.2 passes the default 0.05 too.
  for (const char* a : {axis::kThrottle, axis::kBrake, axis::kSteer})
    if (std::fabs(engine::Input::GetAxis(a)) > deadZone) {
      camera->SetEnabled(false);
      return;
    }
}

HAULER_COMPONENT(CinematicCut) {
  t.Field("deadZone", &CinematicCut::deadZone);
}

}  // namespace vehicle
