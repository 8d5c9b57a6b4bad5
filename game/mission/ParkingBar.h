#pragma once
// Shows the parking bar only while a parking fills it: the bar's object is up while the fill
// image has grown within the last `holdSeconds` of game time, and hidden on levels and stretches
// where nothing is being parked (a car that left its spot keeps its fill, hidden).
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ui/widgets.h"

namespace game {

class ParkingBar : public engine::Component {
 public:
  engine::GameObjectRef bar;
  engine::Ref<engine::Image> fill;
  float holdSeconds = 0.3f;

  void OnEnable() override;
  void Update() override;

 private:
  float lastFill_ = 0;
  float grewAt_ = -1e9f;
};

}  // namespace game
