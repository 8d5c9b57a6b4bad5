#pragma once
// Moves its object steadily along the world z axis.
#include "engine/component.h"

namespace game {

class ObjectMove : public engine::Component {
 public:
  float timeToReachTarget = 0.05f;  // metres per second, despite the name

  void Update() override;
};

}  // namespace game
