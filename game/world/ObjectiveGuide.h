#pragma once
// The HUD's guidance while a level is played: the speedometer (km/h and the gear, R in reverse) and
// a pointer to where the step in progress needs the vehicle driven now (the open slot or bay, the
// pallet the forklift is to pick up, the finish line), with its distance; the arrow over the
// vehicle turns to it through its ArrowPointer. The slot pointed to glows. All of it is off
// before the level's chain has started (the intro), while a dialog pauses the game and once the
// level is complete.
#include <memory>
#include <string>

#include "engine/assets/assets.h"
#include "engine/component.h"
#include "engine/render_data/render_data.h"
#include "engine/ui/widgets.h"

namespace vehicle {
class CarController;
}

namespace game {

class ObjectiveGuide : public engine::Component {
 public:
  engine::GameObjectRef panel;         // the speedometer and the distance
  engine::Ref<engine::Text> speed;     // "42 km/h  3"
  engine::Ref<engine::Text> distance;  // "SLOT  45 m"
  engine::GameObjectRef arrow;         // carries an ArrowPointer
  float arrowHeight = 2.5f;            // over the vehicle's highest point

  struct Target {
    engine::GameObject* object = nullptr;
    const char* what = "";  // "SLOT", "BAY", "PALLET", "FINISH"
  };
  // Where `car` is to go for the step in progress.
  static Target TargetFor(vehicle::CarController& car);
  static std::string SpeedText(float kmh, float forwardSpeed, int gear);
  // Whether guidance shows now (a level being played, no dialog up).
  static bool Shown();

  void LateUpdate() override;
  void OnDisable() override { Glow(nullptr); }

 private:
  void Glow(engine::GameObject* slot);
  engine::Ref<engine::MeshRenderer> glowing_;
  std::shared_ptr<engine::Material> plain_;
  std::shared_ptr<engine::Material> bright_;
};

}  // namespace game
