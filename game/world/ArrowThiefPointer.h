#pragma once
// Turns an arrow towards the "Enemy" object, picked once when the arrow first becomes active.
#include "engine/component.h"

namespace game {

class ArrowThiefPointer : public engine::Component {
 public:
  engine::GameObjectRef enemy;

  void Start() override;
  void FixedUpdate() override;
};

}  // namespace game
