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

void WheelVisual::Roll(float metres) {
  if (!wheel || wheel->radius <= 0) return;
  const engine::Quat mesh = engine::FromEuler(meshRotation);
  const float degrees = metres / wheel->radius * engine::kRad2Deg;
  transform().SetRotation(transform().rotation() * engine::Inverse(mesh) *
                          engine::AngleAxis(degrees, {1, 0, 0}) * mesh);
}

HAULER_COMPONENT(WheelVisual) {
  t.Field("wheel", &WheelVisual::wheel).Field("meshRotation", &WheelVisual::meshRotation);
}

}  // namespace vehicle
