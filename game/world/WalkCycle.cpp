#include "game/world/WalkCycle.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/time.h"

namespace game {
namespace {

void Pitch(const engine::GameObjectRef& limb, float degrees) {
  if (limb) limb->transform.SetLocalRotation(engine::FromEuler({degrees, 0, 0}));
}

}  // namespace

void WalkCycle::Start() {
  last_ = transform().position();
}

void WalkCycle::LateUpdate() {
  const float dt = engine::Time::deltaTime;
  if (dt <= 0) return;
  const engine::Vec3 now = transform().position();
  engine::Vec3 moved = now - last_;
  moved.y = 0;
  last_ = now;
  const float speed = engine::Length(moved) / dt;
  // Ease into and out of the stride so a stop does not freeze a leg in mid-air.
  const float target = std::min(speed / 1.0f, 1.0f);
  amount_ += (target - amount_) * std::min(1.0f, 6 * dt);
  if (stride > 0)
    phase_ = std::fmod(phase_ + engine::Length(moved) / stride * 2 * engine::kPi, 2 * engine::kPi);
  const float leg = std::sin(phase_) * swing * amount_;
  Pitch(legLeft, leg);
  Pitch(legRight, -leg);
  Pitch(armLeft, -leg * armSwing);
  Pitch(armRight, leg * armSwing);
}

HAULER_COMPONENT(WalkCycle) {
  t.Field("legLeft", &WalkCycle::legLeft)
      .Field("legRight", &WalkCycle::legRight)
      .Field("armLeft", &WalkCycle::armLeft)
      .Field("armRight", &WalkCycle::armRight)
      .Field("stride", &WalkCycle::stride)
      .Field("swing", &WalkCycle::swing)
      .Field("armSwing", &WalkCycle::armSwing);
}

}  // namespace game
