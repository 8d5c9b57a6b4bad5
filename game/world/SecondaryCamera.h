#pragma once
// A cut-away camera: the first time it becomes active it un-pauses the game, hides the HUD for
// 6 s of game time, then brings the HUD back and switches itself off.
#include "engine/component.h"
#include "engine/routine.h"

namespace game {

class SecondaryCamera : public engine::Component {
 public:
  void Start() override;

 private:
  engine::Routine Show();
};

}  // namespace game
