/*
 * Fills a child image while enabled and empties it on disable, so the next showing starts from
 * zero.
 */
#include "game/frontend/FilledLoading.h"

#include "engine/registry.h"
#include "engine/time.h"
#include "game/frontend/FillBar.h"

namespace game {

void FilledLoading::OnEnable() {
  image = FirstChildImage(*gameObject());
}

void FilledLoading::Start() {
  engine::Time::timeScale = 1;
}

void FilledLoading::Update() {
  // With endpoint 50 the counter runs about 0.83 seconds, which fills about 0.083 of the image.
  StepFill(stratpoint, endpoint, image.get(), 20.0f / 200.0f, engine::Time::deltaTime);
}

void FilledLoading::OnDisable() {
  if (auto* i = image.get()) i->SetFillAmount(0);
  stratpoint = 0;
}

HAULER_COMPONENT(FilledLoading) {
  t.Field("stratpoint", &FilledLoading::stratpoint)
      .Field("endpoint", &FilledLoading::endpoint)
      .Probe("fillAmount",
             [](const FilledLoading& f) { return f.image ? f.image.get()->fillAmount() : 0.0f; });
}

}  // namespace game
