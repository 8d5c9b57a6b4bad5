/*
 * Sorts trigger contacts by the touched object's tag. The finish acts on components of this
 * object, while a pick-up is hidden and its matching effect goes through ShowEffect.
 */
#include "game/world/OpponentTrigger.h"

#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/registry.h"
#include "engine/render_data/render_data.h"
#include "game/world/CounterUp.h"
#include "packages/vehicle/CarController.h"

namespace game {
namespace {

// The effect is activated before it plays because its object may still be hidden; one without a
// particle system is just shown.
void ShowEffect(const engine::GameObjectRef& effect) {
  if (!effect) return;
  effect->SetActive(true);
  if (auto* ps = effect->GetComponent<engine::ParticleSystem>()) ps->Play();
}

}  // namespace

void OpponentTrigger::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject* touched = other.gameObject();
  // IsOnce drops on the first finish contact, so later ones change nothing, even if the car or the
  // timer component was missing.
  if (touched->CompareTag("Finish") && IsOnce) {
    IsOnce = false;
    if (auto* car = GetComponent<vehicle::CarController>()) car->SetEnabled(false);
    if (auto* counter = GetComponent<CounterUp>()) counter->stopTimer = true;
  }
  if (touched->CompareTag("blueNos")) {
    touched->SetActive(false);
    ShowEffect(blueNos);
  }
  if (touched->CompareTag("yellowNos")) {
    touched->SetActive(false);
    ShowEffect(yellowNos);
    engine::LogDebug(gameObject()->name + " " + touched->name);
  }
}

HAULER_COMPONENT(OpponentTrigger) {
  t.Field("blueNos", &OpponentTrigger::blueNos)
      .Field("yellowNos", &OpponentTrigger::yellowNos)
      .Field("IsOnce", &OpponentTrigger::IsOnce);
}

}  // namespace game
