/*
 * Start empties the active vehicle's nitrous if there is one by then; Update copies it to the
 * first child's image as a fraction, so 50 fills half. A missing child, image or vehicle leaves
 * the gauge as it was.
 */
#include "game/world/NOS_Filled.h"

#include "engine/registry.h"
#include "engine/ui/widgets.h"
#include "packages/vehicle/ActivePlayerVehicle.h"

namespace game {

void NOS_Filled::Start() {
  if (auto* car = vehicle::ActivePlayerVehicle::Get()) car->SetNitrous(0);
}

void NOS_Filled::Update() {
  if (transform().childCount() == 0) return;
  auto* image = transform().GetChild(0)->gameObject()->GetComponent<engine::Image>();
  auto* car = vehicle::ActivePlayerVehicle::Get();
  if (image && car) image->SetFillAmount(car->nitrous / 100.0f);
}

HAULER_COMPONENT(NOS_Filled) {}

}  // namespace game
