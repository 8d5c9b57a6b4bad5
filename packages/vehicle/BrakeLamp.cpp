/*
 * Shows the brake material while its car brakes and puts the lamp's own material back afterwards,
 * writing to the renderer only when the state changes.
 */
#include "packages/vehicle/BrakeLamp.h"

#include "engine/game_object.h"
#include "engine/registry.h"

namespace vehicle {

void BrakeLamp::Awake() {
  if (!car) car = gameObject()->GetComponentInParent<CarController>();
  if (auto* r = gameObject()->GetComponent<engine::MeshRenderer>()) {
    lamp_ = r;
    // Kept before any swap, as this is what the lamp returns to.
    normal_ = r->material;
  }
}

void BrakeLamp::LateUpdate() {
  CarController* c = car.get();
  engine::MeshRenderer* r = lamp_.get();
  if (!r) return;
  // Without a brake material the lamp stays unlit.
  const bool on = c && c->isActiveAndEnabled() && c->input().brake >= from &&
                  c->forwardSpeed() > -0.5f && brakeMaterial;
  if (on == lit_) return;
  lit_ = on;
  r->material = on ? brakeMaterial : normal_;
}

HAULER_COMPONENT(BrakeLamp) {
  t.Field("car", &BrakeLamp::car)
      .Field("brakeMaterial", &BrakeLamp::brakeMaterial)
      .Field("from", &BrakeLamp::from)
      .Probe("lit", [](const BrakeLamp& l) { return l.lit(); });
}

}  // namespace vehicle
