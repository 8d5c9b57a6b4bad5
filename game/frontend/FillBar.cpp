/*
 * Finds a bar's image and advances it together with a counter, one frame at a time.
 */
#include "game/frontend/FillBar.h"

namespace game {

engine::Ref<engine::Image> FirstChildImage(const engine::GameObject& bar) {
  if (bar.transform.childCount() == 0) return {};
  return engine::Ref<engine::Image>(
      bar.transform.GetChild(0)->gameObject()->GetComponent<engine::Image>());
}

// The last step may overshoot: at dt 0.02, 49.2 becomes 50.4 and stops.
void StepFill(float& stratpoint, float endpoint, engine::Image* image, float fillRate, float dt) {
  if (stratpoint >= endpoint) return;
  stratpoint += 60 * dt;
  if (image) image->SetFillAmount(image->fillAmount() + fillRate * dt);
}

}  // namespace game
