#pragma once
// Turns an arrow towards its target: the "Proof" object in investigation levels, else the
// "Enemy"; the target is picked once, 2 s of game time after the arrow first becomes active.
#include "engine/component.h"
#include "engine/routine.h"

namespace game {

class ArrowPointer : public engine::Component {
 public:
  engine::GameObjectRef enemy;
  bool isInvestigatedLevel = false;

  void Start() override;
  void FixedUpdate() override;

 private:
  engine::Routine ShowPointer();
};

}  // namespace game
