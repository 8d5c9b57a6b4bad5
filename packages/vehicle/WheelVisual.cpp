/*
 * Poses the tyre mesh once a frame: from the collider's world pose while the wheel is enabled,
 * otherwise by turning the last pose through the distance Roll has added up.
 */
#include "packages/vehicle/WheelVisual.h"

#include "engine/registry.h"

namespace vehicle {

void WheelVisual::LateUpdate() {
  if (!wheel) return;
  if (!wheel->isActiveAndEnabled()) {
    // Rolled by hand: turn once a frame by all the steps' distance, about the tyre's own axle.
    if (rolled_ != 0 && wheel->radius > 0) {
      const engine::Quat mesh = engine::FromEuler(meshRotation);
      const float degrees = rolled_ / wheel->radius * engine::kRad2Deg;
      // The local rotation ends in the mesh's own turn; Inverse(mesh) cancels it, so the spin is
      // about the axle.
      transform().SetLocalRotation(transform().localRotation() * engine::Inverse(mesh) *
                                   engine::AngleAxis(degrees, {1, 0, 0}) * mesh);
    }
    rolled_ = 0;
    return;
  }
  // Distance rolled while the wheel is enabled is dropped, not saved up.
  rolled_ = 0;
  engine::Vec3 position;
  engine::Quat rotation;
  wheel->GetWorldPose(position, rotation);
  transform().SetPosition(position);
  transform().SetRotation(rotation * engine::FromEuler(meshRotation));
}

void WheelVisual::Roll(float metres) {
  rolled_ += metres;
}

HAULER_COMPONENT(WheelVisual) {
  t.Field("wheel", &WheelVisual::wheel).Field("meshRotation", &WheelVisual::meshRotation);
}

}  // namespace vehicle
