#pragma once
// Keeps its object on the vehicle the player drives now, so a racer marker, a label or a
// tracker can stand for whichever vehicle that is.
#include "engine/component.h"

namespace game {

class FollowPlayerVehicle : public engine::Component {
 public:
  void Update() override;
};

}  // namespace game
