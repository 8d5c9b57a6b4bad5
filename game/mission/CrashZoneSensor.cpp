#include "game/mission/CrashZoneSensor.h"

#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/registry.h"
#include "game/mission/DrivenVehicle.h"
#include "game/mission/LevelManger.h"
#include "game/mission/TriggerObject.h"
#include "packages/vehicle/CarController.h"

namespace game {

void CrashZoneSensor::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject()->CompareTag("Failed")) return;
  if (!IsDriven(GetComponent<vehicle::CarController>())) return;
  engine::GameObject* truck =
      LevelManger::instance ? LevelManger::instance->selectPlayer.get() : nullptr;
  TriggerObject* trigger = truck ? truck->GetComponentInChildren<TriggerObject>(true) : nullptr;
  if (!trigger) {
    engine::LogWarning("CrashZoneSensor on '" + name() +
                       "': crashed but the truck has no TriggerObject");
    return;
  }
  // The truck's trigger keeps the one-shot rule shared with the finish line, and stops the
  // vehicle the player drives with the truck.
  trigger->Crash();
}

HAULER_COMPONENT(CrashZoneSensor) {}

}  // namespace game
