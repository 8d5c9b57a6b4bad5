#include "game/world/WalkCycle.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/time.h"

namespace game {
namespace {

constexpr float kFullSwingSpeed = 1.0f;  // m/s

// A turn about the limb's x axis (its hip or shoulder), built directly: this runs for every limb
// of every walker each frame.
void Pitch(const engine::GameObjectRef& limb, float degrees) {
  const float half = degrees * engine::kDeg2Rad * 0.5f;
  if (limb) limb->transform.SetLocalRotation({std::sin(half), 0, 0, std::cos(half)});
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
  const float walked = engine::Length(moved);
  // Ease into and out of the stride so a stop does not freeze a leg in mid-air; the full swing
  // comes at kFullSwingSpeed.
  const float target = std::min(walked / dt / kFullSwingSpeed, 1.0f);
  amount_ += (target - amount_) * std::min(1.0f, 6 * dt);
  if (stride > 0) phase_ = std::fmod(phase_ + walked / stride * 2 * engine::kPi, 2 * engine::kPi);
  // Standing with the limbs already hanging: nothing to move.
  if (amount_ < 1e-3f && resting_) return;
  resting_ = amount_ < 1e-3f;
  const float leg = resting_ ? 0 : std::sin(phase_) * swing * amount_;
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
