/*
 * Passes its progress, goal and frame time to StepFill each frame to move the fill of the first
 * child image. Disabling the object or setting a new goal clears both the fill and stratpoint, so
 * the bar begins again from empty.
 */
#include "game/frontend/filled.h"

#include "engine/registry.h"
#include "engine/time.h"
#include "game/frontend/FillBar.h"

namespace game {

void filled::OnEnable() {
  image = FirstChildImage(*gameObject());
}

void filled::Update() {
  // The float literals matter: 60 / 100 in integers would give a rate of 0.
  StepFill(stratpoint, endpoint, image.get(), 60.0f / 100.0f, engine::Time::deltaTime);
}

void filled::OnDisable() {
  if (auto* i = image.get()) i->SetFillAmount(0);
  stratpoint = 0;
}

void filled::SetEndpoint(int value) {
  stratpoint = 0;
  endpoint = float(value);
  // The vehicle screen may restart a bar that has not been shown yet.
  if (!image) image = FirstChildImage(*gameObject());
  if (auto* i = image.get()) i->SetFillAmount(0);
}

HAULER_COMPONENT(filled) {
  t.Field("stratpoint", &filled::stratpoint)
      .Field("endpoint", &filled::endpoint)
      .Op("SetEndpoint", &filled::SetEndpoint)
      .Probe("fillAmount",
             [](const filled& f) { return f.image ? f.image.get()->fillAmount() : 0.0f; });
}

}  // namespace game
