/*
 * Each frame first eases the camera towards the pivot's rotation, then turns the pivot by drag or
 * by its idle spin, so the camera follows the rotation left by the frame before.
 */
#include "game/world/CamRotate.h"

#include "engine/input.h"
#include "engine/registry.h"
#include "engine/time.h"

namespace game {

void CamRotate::Update() {
  auto* cam = camObj.get();
  auto* pivot = target.get();
  const float dt = engine::Time::deltaTime;
  // The factor is the share of the remaining turn covered this frame, 0.2 at 20 ms; the clamp
  // stops frames over 0.1 s from overshooting.
  if (cam && pivot)
    cam->transform.SetRotation(engine::Slerp(cam->transform.rotation(), pivot->transform.rotation(),
                                             engine::Clamp(10 * dt, 0.0f, 1.0f)));
  engine::Vec2 p = engine::Input::mousePosition();
  if (engine::Input::GetMouseButtonDown(0)) {
    // The press only records the position; otherwise the first drag frame would turn by the whole
    // distance from the previous release.
    prevPos = {p.x, p.y, 0};
  } else if (engine::Input::GetMouseButton(0)) {
    // Five pixels of drag make one degree: 50 pixels turn the pivot by 10.
    if (pivot) pivot->transform.Rotate({0, (p.x - prevPos.x) / 5, 0});
    prevPos = {p.x, p.y, 0};
  } else if (pivot) {
    pivot->transform.Rotate({0, speed * dt, 0});
  }
}

HAULER_COMPONENT(CamRotate) {
  t.Field("camObj", &CamRotate::camObj)
      .Field("target", &CamRotate::target)
      .Field("speed", &CamRotate::speed)
      .Field("prevPos", &CamRotate::prevPos)
      .Probe("targetYaw", [](const CamRotate& c) {
        auto* p = c.target.get();
        return p ? p->transform.localEulerAngles().y : 0.0f;
      });
}

}  // namespace game
