/*
 * Turns the fork lever into fork movement, once a frame. The lever only picks the direction: past
 * the dead zone the speed is the same however far it is pushed.
 */
#include "game/mission/ForkLifter.h"

#include "engine/registry.h"
#include "engine/time.h"
#include "game/world/SliderHandler.h"

namespace game {

void ForkLifter::Start() {
  if (slider) slider->SetActive(true);
}

void ForkLifter::Update() {
  if (!FrontLifter) return;
  engine::Transform& forks = FrontLifter->transform;
  if (SliderHandler::Slider7Val > kDeadZone) {
    float h =
        engine::Clamp(forks.localPosition().y + engine::Time::deltaTime * kSpeed, kLow, kHigh);
    // x and z are written too, so an offset set on them elsewhere is lost.
    forks.SetLocalPosition({0, h, kDepth});
  }
  if (SliderHandler::Slider7Val < -kDeadZone) {
    float h =
        engine::Clamp(forks.localPosition().y + engine::Time::deltaTime * -kSpeed, kLow, kHigh);
    forks.SetLocalPosition({0, h, kDepth});
  }
}

HAULER_COMPONENT(ForkLifter) {
  t.Field("FrontLifter", &ForkLifter::FrontLifter).Field("slider", &ForkLifter::slider);
}

}  // namespace game
