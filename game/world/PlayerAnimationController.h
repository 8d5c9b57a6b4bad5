#pragma once
// Sets its animator's "param" from scene events.
#include "engine/component.h"

namespace game {

class PlayerAnimationController : public engine::Component {
 public:
  void PlayAnimation(int animValue);
};

}  // namespace game
