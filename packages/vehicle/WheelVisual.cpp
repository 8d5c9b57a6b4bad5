/*
 * Copies the wheel's world pose onto this object each LateUpdate, multiplying `meshRotation` on
 * the right so that it turns the mesh in the wheel's own frame.
 */
#include "packages/vehicle/WheelVisual.h"

#include "engine/registry.h"

namespace vehicle {

void WheelVisual::LateUpdate() {
  if (!wheel || !wheel->isActiveAndEnabled()) return;
  engine::Vec3 position;
  engine::Quat rotation;
  wheel->GetWorldPose(position, rotation);
  transform().SetPosition(position);
  transform().SetRotation(rotation * engine::FromEuler(meshRotation));
}

HAULER_COMPONENT(WheelVisual) {
  t.Field("wheel", &WheelVisual::wheel).Field("meshRotation", &WheelVisual::meshRotation);
}

}  // namespace vehicle
