/*
 * Uses the indicator's fill as the only progress count, so cars that share the image also share
 * the progress. The report that fills it empties the image, freezes the car and moves the
 * objective chain on, in that order.
 */
#include "game/mission/TriggerParking.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/registry.h"
#include "game/mission/ObjectiveHandler.h"
#include "packages/vehicle/CarController.h"

namespace game {

void TriggerParking::OnTriggerStay(engine::Collider& other) {
  engine::GameObject* spot = other.gameObject();
  if (!spot || !spot->CompareTag("park")) return;
  if (!image) {
    // Stay reports keep coming during the overlap, so the error is logged once only.
    if (!warned_) engine::LogError("TriggerParking on '" + name() + "' has no indicator image");
    warned_ = true;
    return;
  }
  // 32-bit steps of 0.01 reach 1 on the 101st report, not the 100th.
  image->SetFillAmount(image->fillAmount() + kFillPerReport);
  // isPark stops a late report from advancing the chain a second time.
  if (image->fillAmount() < 1.0f || isPark) return;
  // Emptied for the next car that uses the image; a zero fill also makes ParkingBar hide the bar.
  image->SetFillAmount(0);

  // A load or truck without its own CarController is not frozen.
  if (auto* controller = GetComponent<vehicle::CarController>()) {
    controller->SetEnabled(false);
    if (auto* rb = GetComponent<engine::Rigidbody>()) rb->isKinematic = true;
  }
  if (ObjectiveHandler::instance)
    ObjectiveHandler::instance->Progressed();
  else
    engine::LogError("TriggerParking: no objective chain to advance");

  isPark = true;
  engine::Destroy(spot);
  engine::Destroy(this);
}

HAULER_COMPONENT(TriggerParking) {
  t.Field("image", &TriggerParking::image)
      .Field("isPark", &TriggerParking::isPark)
      .Probe("fill",
             [](const TriggerParking& p) { return p.image ? p.image->fillAmount() : 0.0f; });
}

}  // namespace game
