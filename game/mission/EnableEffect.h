#pragma once
// Sits on a finish object: the truck's trigger shows the finish effect when it crosses the line.
#include "engine/component.h"
#include "engine/game_object.h"

namespace game {

class EnableEffect : public engine::Component {
 public:
  engine::GameObjectRef Effect;

  void EnableFinsihEffect();
};

}  // namespace game
