#include "game/world/CameraFollow.h"

#include <cmath>

#include "engine/registry.h"
#include "engine/time.h"

namespace game {
namespace {

// Along the shorter arc.
float LerpAngle(float a, float b, float t) {
  // From 350 to 10 the difference is -340, which becomes 20; from 10 to 350 it is 340, which
  // becomes -20. Either way the turn crosses zero instead of going round.
  float d = std::fmod(b - a, 360.0f);
  if (d < 0) d += 360;
  if (d > 180) d -= 360;
  return a + d * t;
}

}  // namespace

void CameraFollow::LateUpdate() {
  if (!target) return;
  const float dt = engine::Time::deltaTime;
  const engine::Transform& t = target->transform;
  const float wantedHeading = t.eulerAngles().y;
  const float wantedHeight = t.position().y + height;
  const float heading =
      LerpAngle(transform().eulerAngles().y, wantedHeading, engine::Clamp01(rotationDamping * dt));
  // The height eases on from where it stood before being kept clear, unless moved by another.
  const bool ours = placed_ && engine::Distance(transform().position(), shown_) < 1e-3f;
  if (!ours) clear_.Reset();
  const float from = ours ? height_ : transform().position().y;
  const float h = engine::LerpF(from, wantedHeight, engine::Clamp01(heightDamping * dt));
  engine::Vec3 pos =
      t.position() - engine::FromEuler({0, heading, 0}) * engine::Vec3::forward() * distance;
  pos.y = h;
  height_ = h;
  // Cast from a little above the target's origin, which sits on the ground.
  const engine::Vec3 look = t.position() + engine::Vec3::up();
  transform().SetPosition(clear_.Resolve(look, pos, target.get(), obstacleLayers, clearance, dt));
  shown_ = transform().position();
  placed_ = true;
  transform().LookAt(t.position());
}

HAULER_COMPONENT(CameraFollow) {
  t.Field("target", &CameraFollow::target)
      .Field("distance", &CameraFollow::distance)
      .Field("height", &CameraFollow::height)
      .Field("heightDamping", &CameraFollow::heightDamping)
      .Field("rotationDamping", &CameraFollow::rotationDamping)
      .Field("obstacleLayers", &CameraFollow::obstacleLayers);
}

}  // namespace game
