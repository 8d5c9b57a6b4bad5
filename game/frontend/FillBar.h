#pragma once
// The step both fill bars share: a counter runs at 60 a second up to `endpoint` while the image
// on the bar's first child fills at the bar's own rate.
#include "engine/component.h"
#include "engine/ui/widgets.h"

namespace game {

// The image on the first child of `bar`, or empty.
engine::Ref<engine::Image> FirstChildImage(const engine::GameObject& bar);
void StepFill(float& stratpoint, float endpoint, engine::Image* image, float fillRate, float dt);

}  // namespace game
