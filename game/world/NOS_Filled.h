#pragma once
// The HUD's nitrous gauge: its first child's image fills with the player vehicle's nitrous
// (100 is full). The amount is emptied when the gauge first becomes active.
#include "engine/component.h"

namespace game {

class NOS_Filled : public engine::Component {
 public:
  void Start() override;
  void Update() override;
};

}  // namespace game
