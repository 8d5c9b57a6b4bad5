/*
 * Samples the curve at the accumulated time and adds the result times speed to the yaw: 0.5 at
 * speed 4 turns 2 degrees in that frame.
 */
#include "game/world/Rotator.h"

#include "engine/registry.h"
#include "engine/time.h"

namespace game {

void Rotator::Update() {
  time += engine::Time::deltaTime;
  float yaw = transform().eulerAngles().y;
  transform().SetEulerAngles({0, yaw + curve.Evaluate(time) * speed, 0});
}

HAULER_COMPONENT(Rotator) {
  t.Field("curve", &Rotator::curve).Field("speed", &Rotator::speed).Field("time", &Rotator::time);
}

}  // namespace game
