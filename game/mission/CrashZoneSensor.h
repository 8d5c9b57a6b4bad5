#pragma once
// On the job cars and the forklift: a crash zone ("Failed": the harbour water, a cliff, a crash
// wall) that the vehicle drives into while the player drives it fails the level as the truck's
// own trigger does, with the same reason and dialog. Parked or frozen, it does nothing.
#include "engine/component.h"

namespace game {

class CrashZoneSensor : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
