/*
 * LateUpdate eases the camera's own heading and height towards the target's, places the camera
 * behind the target along that heading, and then looks at it. The camera's transform is the only
 * state carried between frames, so anything else that moves it changes where the easing resumes.
 */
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
  // The damping rate times the frame time is the share of the gap closed, 0.06 for rate 3 at 20
  // ms; clamping to 1 prevents overshoot on long frames.
  const float heading =
      LerpAngle(transform().eulerAngles().y, wantedHeading, engine::Clamp01(rotationDamping * dt));
  const float h =
      engine::LerpF(transform().position().y, wantedHeight, engine::Clamp01(heightDamping * dt));
  engine::Vec3 pos =
      t.position() - engine::FromEuler({0, heading, 0}) * engine::Vec3::forward() * distance;
  // The offset behind the target is horizontal, so y still holds the target's own height until the
  // eased height replaces it.
  pos.y = h;
  transform().SetPosition(pos);
  transform().LookAt(t.position());
}

HAULER_COMPONENT(CameraFollow) {
  t.Field("target", &CameraFollow::target)
      .Field("distance", &CameraFollow::distance)
      .Field("height", &CameraFollow::height)
      .Field("heightDamping", &CameraFollow::heightDamping)
      .Field("rotationDamping", &CameraFollow::rotationDamping);
}

}  // namespace game
